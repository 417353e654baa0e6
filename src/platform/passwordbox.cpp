#include "platform/passwordbox.h"

#include <QLineEdit>

void PasswordBox(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    // The box's own sheet sets only the mark; the skin's sheet still draws the box.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}
