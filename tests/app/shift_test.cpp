#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/frmLogin.h"
#include "app/frmMain.h"
#include "app/memberpanel.h"
#include "core/appdb.h"
#include "core/mainlink.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/reportlist.h"
#include "reports/frmChAdmin.h"
#include "mainfixture.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

class ShiftTest : public ShopTest {};

TEST_F(ShiftTest, ReportEntriesOpenTheirWindows) {
    frmMain* w = openMain();
    struct Case {
        std::function<void()> act;
        const char* window;
    } cases[] = {
        {[&] { w->mnuGktj->trigger(); }, "frmGk"},
        {[&] { w->Tbar_ButtonClick(8); }, "frmGk"},
        {[&] { w->mnuCzbb->trigger(); }, "frmRectb"},
        {[&] { w->mnuJckCzJl->trigger(); }, "frmJckCzTb"},
        {[&] { w->mnuSpjthtb->trigger(); }, "frmJttb"},
        {[&] { w->mnuXfphb->trigger(); }, "frmXfTop"},
        {[&] { w->mnuChAdmin->trigger(); }, "frmChAdmin"},
    };
    for (const Case& c : cases) {
        modalsSeen.clear();
        onModal([](QDialog* d) { d->reject(); });
        c.act();
        EXPECT_EQ(modalsSeen, std::vector<QString>{c.window});
    }
    EXPECT_TRUE(w->isVisible());  // cancelling the handover keeps the shift
    EXPECT_TRUE(prompts.shown.empty());

    // A shop without any member row has no ranking.
    ASSERT_TRUE(appdb::conn().execScript("DELETE FROM mber"));
    modalsSeen.clear();
    w->mnuXfphb->trigger();
    EXPECT_TRUE(modalsSeen.empty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last(), QString("您还没有添加任何会员！"));
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
}

// Handing over closes and deletes the main window, drops the settings cache and brings the login
// window back with its start-up run again; the program runs on, and the next administrator's
// login opens a new main window and a new shift. Twice, so that nothing of a closed shift is used.
TEST_F(ShiftTest, HandoverBringsTheLoginBackAndTheNextLoginStartsANewShift) {
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(appdb::conn().execScript(
        "UPDATE sysinfo SET keyvalue = '澄峦小店' WHERE infokey = 'shopname'"));
    frmLogin login;
    ASSERT_TRUE(login.Form_Load());
    login.show();
    const auto logIn = [&](const QString& name, const QDateTime& at) {
        clk::pin(at);
        login.comAdminID->setEditText(name);
        login.txtAdminPWD->setText("");
        login.cmdLogin->click();
        return QPointer<frmMain>(login.mainWindow());
    };
    const auto handOver = [&](frmMain* w) {
        onModal([](QDialog* d) {
            auto* dlg = static_cast<frmChAdmin*>(d);
            dlg->cmdChNow->click();
        });
        w->mnuChAdmin->trigger();
    };

    const QDateTime first(QDate(2024, 2, 29), QTime(8, 0, 0));
    QPointer<frmMain> w = logIn("admin", first);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(settings().txtShopName, QString("澄峦小店"));
    // An administrator added during the shift is listed at the next login.
    ASSERT_TRUE(appdb::conn().exec(
        "INSERT INTO admintb (adminname, adminpwd, adminper) VALUES ('Clerk', '*nopwd*', ?)",
        QString("1111111101")));
    login.comAdminID->setEditText("admin");
    login.txtAdminPWD->setText("stale");

    int step = 0;
    // Each step waits for the one before it, opening the shop included, to be idle.
    const auto then = [](const std::function<void()>& next) { QTimer::singleShot(100, next); };
    std::function<void()> third;
    std::function<void()> second;
    QTimer::singleShot(0, [&] {
        handOver(w);
        ++step;
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(mainLink(), nullptr);
        EXPECT_TRUE(login.isVisible());
        EXPECT_EQ(items(login.comAdminID), QStringList({"admin", "Clerk"}));
        EXPECT_TRUE(login.txtAdminPWD->text().isEmpty());
        EXPECT_EQ(login.mainWindow(), nullptr);
        EXPECT_EQ(settings().txtShopName, QString());  // the cache went with the window
        EXPECT_TRUE(appdb::conn().isOpen());
        then(second);
    });
    second = [&] {
        EXPECT_TRUE(w.isNull());  // deleted once its handler had returned
        const QDateTime at = first.addSecs(3600);
        w = logIn("Clerk", at);
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(session().AdminName, QString("Clerk"));
        EXPECT_EQ(session().LoginTime, at);
        EXPECT_EQ(w->windowTitle(), QString("澄峦会员管理系统 - [澄峦小店 | 当前管理员：Clerk]"));
        EXPECT_EQ(mainLink(), static_cast<MainLink*>(w.data()));
        // The new shift's window shows the new login, and hands over again.
        onModal([&](QDialog* d) {
            auto* dlg = static_cast<frmChAdmin*>(d);
            EXPECT_EQ(dlg->lblTime->text(), QString("本次登陆时间：2024-2-29 9:00:00"));
            dlg->cmdCC->click();
        });
        w->mnuChAdmin->trigger();
        EXPECT_TRUE(w->isVisible());
        handOver(w);
        ++step;
        then(third);
    };
    third = [&] {
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(login.isVisible());
        w = logIn("admin", first.addSecs(7200));
        ASSERT_FALSE(w.isNull());
        w->mberPanel->cmdJfTop->click();  // the new window works on the reopened shop
        EXPECT_GT(w->mberPanel->lvMber->rowCount(), 0);
        ++step;
        QCoreApplication::exit(7);
    };
    QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });  // a failed step ends the wait
    // Still running after two handovers: nothing ended the program.
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_EQ(step, 3);
    EXPECT_TRUE(prompts.shown.empty());
    if (w) w->keepRunningOnClose = true;
    QApplication::setQuitOnLastWindowClosed(true);
}

}  // namespace
