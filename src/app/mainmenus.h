#pragma once
// The menu bar, the two context menus and the two toolbars of the main window, built from tables.

#include <QList>

#include "core/shared.h"

class QAction;
class frmMain;

namespace mainmenus {

// Creates every menu and entry into the window's members with caption, mnemonic, shortcut and
// guard. Every entry starts disabled: it is enabled when its handler is wired.
void build(frmMain& w);

// Creates Tbar and TopBar with the same ten buttons; a button runs the menu entry of the same
// action, so it passes the same guard, and is enabled exactly when that entry is.
void buildToolbars(frmMain& w);

// The rights an entry tests, in this order, before its handler runs; empty when it has no guard.
QList<Right> guard(const QAction* entry);

// The menu entry that toolbar button `index` (1..10) runs; nullptr for any other index.
QAction* toolbarEntry(const frmMain& w, int index);

}  // namespace mainmenus
