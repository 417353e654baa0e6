#include "settings/opensettings.h"

#include <QTabWidget>

#include "core/shared.h"
#include "platform/modal.h"
#include "settings/frmSetsys.h"

void openSettings(QWidget* parent, int tab) {
    if (!HasPer(1)) {
        NoPer(parent);
        return;
    }
    {
        frmSetsys w(parent);
        if (!w.Loaded) return;
        w.tabSet->setCurrentIndex(tab);
        modal::exec(&w);
    }
    settingsHolder().reload(parent);
}
