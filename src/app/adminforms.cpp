/*
 * Makes the administrator dialogs' text boxes, each owned by the parent it is given, and stacks a
 * dialog's form above its buttons.
 */
#include "app/adminforms.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/passwordbox.h"

namespace adminforms {

QLineEdit* textBox(QWidget* parent, const char* name, bool password) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(20);
    box->setMinimumWidth(180);
    if (password) PasswordBox(box);
    return box;
}

void lay(QDialog* dialog, QFormLayout* form, QHBoxLayout* buttons) {
    auto* top = new QVBoxLayout(dialog);
    top->addLayout(form);
    top->addSpacing(8);
    top->addLayout(buttons);
    // Holds the dialog at its size hint, so the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace adminforms
