#pragma once
// The main window as an administrator with these rights sees it after logging in; closing it in a
// test does not end the run.

#include "app/frmMain.h"
#include "core/session.h"

inline frmMain* openMain(const QString& per = QStringLiteral("1111111111")) {
    session().AdminName = QStringLiteral("admin");
    session().AdminPer = per;
    auto* w = new frmMain;
    w->keepRunningOnClose = true;
    w->Form_Load();
    return w;
}
