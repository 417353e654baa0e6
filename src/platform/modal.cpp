#include "platform/modal.h"

#include <QDialog>

namespace modal {

namespace {
Hook gHook;
}

void setHook(Hook hook) {
    gHook = std::move(hook);
}

int exec(QDialog* dialog) {
    if (!gHook) return dialog->exec();
    dialog->setResult(0);
    dialog->show();
    Hook hook = gHook;  // the dialog may open further dialogs through the same hook
    hook(dialog);
    const int r = dialog->result();
    dialog->hide();
    return r;
}

}  // namespace modal
