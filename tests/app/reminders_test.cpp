/*
 * Tests when the reminder window appears, both by itself as the main window opens and from the
 * menu. The clock is pinned, so a stored reminder is due or not by the test's data alone. Each
 * test sets the tx switch in sysinfo first, adds the due reminder where it needs one, and then
 * reads modalsSeen and prompts to see what came up.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "contact/frmShowTx.h"
#include "core/appdb.h"
#include "platform/clock.h"
#include "platform/reportlist.h"
#include "mainfixture.h"
#include "support/testenv.h"

namespace {

class MainReminders : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The row dueToday() inserts is due relative to this date, so the two have to change
        // together.
        clk::pin(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));  // a Wednesday
    }
    static void tx(const char* value) {
        ASSERT_TRUE(
            appdb::conn().exec("UPDATE sysinfo SET keyvalue = ? WHERE infokey = 'tx'", value));
    }
    // The one reminder of the shop, due today.
    static void dueToday() {
        ASSERT_TRUE(appdb::conn().execScript(
            "DELETE FROM txtb; INSERT INTO txtb (mberid, con, fangshi, shijian, theadmin) "
            "VALUES ('0000', '回访', 1, '2', 'admin');"));
    }
};

TEST_F(MainReminders, LoginShowsTodaysRemindersOnlyWhenAskedAndAnyAreDue) {
    struct Case {
        const char* tx;
        bool due;
        bool shown;
    } cases[] = {
        {"yes", false, false},
        {"no", true, false},
        {"yes", true, true},
    };
    // dueToday() leaves its row in the table for the cases after it, so the case with nothing due
    // has to run first.
    for (const Case& c : cases) {
        tx(c.tx);
        if (c.due) dueToday();
        modalsSeen.clear();
        // Stays -1 if the window never opens, which a window with no rows (0) would not show.
        int rows = -1;
        if (c.shown) {
            onModal([&](QDialog* d) {
                rows = static_cast<frmShowTx*>(d)->lvTx->rowCount();
                d->reject();
            });
        }
        delete openMain();
        EXPECT_EQ(modalsSeen, c.shown ? std::vector<QString>{"frmShowTx"} : std::vector<QString>{})
            << c.tx << c.due;
        if (c.shown) {
            EXPECT_EQ(rows, 1);
        }
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MainReminders, MenuEntriesNeedNoRight) {
    tx("no");
    frmMain* w = openMain("0000000000");
    w->mnuTodaytx->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last(), "今日没有事件提醒。");
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Info);
    EXPECT_TRUE(modalsSeen.empty());

    dueToday();
    onModal([](QDialog* d) { d->reject(); });
    w->mnuTodaytx->trigger();
    onModal([](QDialog* d) { d->reject(); });
    w->mnuTxgl->trigger();
    EXPECT_EQ(modalsSeen, std::vector<QString>({"frmShowTx", "frmTx"}));
    // Still the one message from the first trigger: with a reminder due, neither entry adds
    // another.
    EXPECT_EQ(prompts.shown.size(), 1u);
    delete w;
}

}  // namespace
