#pragma once
// Modal showing of the program's dialogs. Tests replace it with a script that works the dialog
// and closes it, so a modal window never blocks a test.

#include <functional>

class QDialog;

namespace modal {

// Shows the dialog modally and returns its result code.
int exec(QDialog* dialog);

// Test hook: when set, exec() shows the dialog, hands it to the hook and returns the dialog's
// result once the hook returns (the hook clicks or calls accept()/reject()).
using Hook = std::function<void(QDialog*)>;
void setHook(Hook hook);  // an empty hook restores the real modal loop

}  // namespace modal
