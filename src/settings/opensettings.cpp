/*
 * Runs the settings window modally in an inner block, so the window is destroyed before the shared
 * settings are reloaded; a window that did not load is neither shown nor followed by a reload.
 */
#include "settings/opensettings.h"

#include <QTabWidget>

#include "platform/modal.h"
#include "settings/frmSetsys.h"

void openSettings(QWidget* parent, int tab) {
    {
        frmSetsys w(parent);
        if (!w.Loaded) return;
        w.tabSet->setCurrentIndex(tab);
        modal::exec(&w);
    }
    settingsHolder().reload(parent);
}
