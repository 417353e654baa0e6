#include "app/frmMain.h"

#include <QApplication>
#include <QCloseEvent>

#include "core/appdb.h"
#include "core/session.h"

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QApplication::windowIcon());
    resize(1000, 680);
    UpdateTitle();
    setMainLink(this);
}

frmMain::~frmMain() {
    if (mainLink() == this) setMainLink(nullptr);
}

QString frmMain::titleFor(const QString& adminName, const QString& shopName) {
    if (shopName.isEmpty() || shopName == QStringLiteral("noname"))
        return QStringLiteral("澄峦会员管理系统 - [当前管理员：%1]").arg(adminName);
    return QStringLiteral("澄峦会员管理系统 - [%1 | 当前管理员：%2]").arg(shopName, adminName);
}

void frmMain::UpdateTitle() {
    const Session& s = session();
    setWindowTitle(titleFor(s.AdminName, s.ShopName));
}

void frmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    if (mainLink() == this) setMainLink(nullptr);
    appdb::conn().close();
    if (!keepRunningOnClose) QCoreApplication::quit();
}
