#pragma once
// What the administrator dialogs share: their boxes and layout.

#include <QString>

class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace adminforms {

// Names and passwords take at most 20 characters; a password box shows "*" per character.
QLineEdit* textBox(QWidget* parent, const char* name, bool password);
// The boxes above, the row of buttons below.
void lay(QDialog* dialog, QFormLayout* form, QHBoxLayout* buttons);

}  // namespace adminforms
