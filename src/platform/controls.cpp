/*
 * Builds named widgets and button rows for windows and dialogs. The widgets belong to the parent
 * passed in, while the rows come back without one, so the caller must add them to a layout of its
 * own. okCancelRow connects Cancel alone and leaves OK for the dialog to connect.
 */
#include "platform/controls.h"

#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QPushButton* plainButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named(new QPushButton(caption, parent), name);
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter could then press
    // this one.
    b->setAutoDefault(false);
    return b;
}

QPushButton* defaultButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named(new QPushButton(caption, parent), name);
    b->setDefault(true);
    return b;
}

QLabel* namedLabel(QWidget* parent, const char* name, const QString& caption) {
    return named(new QLabel(caption, parent), name);
}

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

QHBoxLayout* leftRow(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    row->addStretch();
    return row;
}

DialogButtons okCancelRow(QDialog* dialog, const OkCancel& buttons) {
    DialogButtons b;
    // Qt's tab order follows creation, so making OK first puts it before Cancel.
    b.ok = buttons.okIsDefault ? defaultButton(dialog, buttons.okName, buttons.okCaption)
                               : plainButton(dialog, buttons.okName, buttons.okCaption);
    b.cancel = plainButton(dialog, buttons.cancelName, buttons.cancelCaption);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    b.row = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes both buttons to the right.
    b.row->addStretch();
    b.row->addWidget(b.ok);
    b.row->addWidget(b.cancel);
    return b;
}
