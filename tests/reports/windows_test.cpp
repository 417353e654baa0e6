/*
 * Drives the report windows as an operator would, with keys, clicks and list rows, and checks both
 * what they show and what is left in the database. The fixture pins the clock and fills the
 * session before each test, so default ranges, login time and rights are known values. The record
 * views share one table of expectations and run through the same steps. Windows opened from
 * another window are modal, so their checks are queued before the click that opens them. Messages
 * shown to the operator collect in prompts, where an empty list proves that nothing was asked.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <algorithm>
#include <memory>

#include "core/session.h"
#include "platform/clock.h"
#include "reportfixture.h"
#include "reports/frmChAdmin.h"
#include "reports/frmGk.h"
#include "reports/frmXfTop.h"
#include "reports/recordviews.h"

namespace {

using fixture::kEnd;
using fixture::kStart;

const QString kNoPer = "您没有权限执行此操作。";

class WindowTest : public ReportTest {
protected:
    // Ten ones grant each right the tests touch; the handover test later clears the ninth. With
    // the login at kStart and the clock at kEnd, a report since login covers exactly the period
    // from kStart to kEnd.
    void SetUp() override {
        ReportTest::SetUp();
        clk::pin(kEnd);  // the default range then starts 2024-01-30 23:59:59
        session().AdminName = "Clerk";
        session().AdminPer = "1111111111";
        session().LoginTime = kStart;
    }
};

struct View {
    // A factory instead of a window, because widgets cannot be built before the QApplication
    // exists and this table is filled at static initialisation. Each call gives a fresh window
    // that the caller owns.
    std::function<frmRecordView*()> make;
    const char* name;
    const char* caption;
    const char* list;
    const char* table;
    const char* firstHeader;
};
const View kViews[] = {
    {[] { return new frmRectb; }, "frmRectb", "储值卡充值记录", "lvRec", "rectb", "充值记录编号"},
    {[] { return new frmExtb; }, "frmExtb", "商品兑换记录报表", "lvEx", "extb", "兑换记录编号"},
    {[] { return new frmJckCzTb; }, "frmJckCzTb", "计次卡充值记录", "lvRec", "jckcztb",
     "充值记录编号"},
    {[] { return new frmJttb; }, "frmJttb", "商品进退货记录", "lvTb", "jttb", "记录编号"},
};

TEST_F(WindowTest, RecordViewsOpenEmptyOnTheLastThirtyDaysSearchAndDeleteOneRecord) {
    for (const View& v : kViews) {
        std::unique_ptr<frmRecordView> w(v.make());
        auto* list = child<ReportList>(w.get(), v.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(w->objectName(), v.name);
        EXPECT_EQ(w->windowTitle(), v.caption);
        EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                  v.firstHeader);
        EXPECT_EQ(w->RangeStart(), QDateTime(QDate(2024, 1, 30), QTime(23, 59, 59)));
        EXPECT_EQ(w->RangeEnd(), kEnd);
        EXPECT_EQ(w->dtStart->displayFormat(), "yyyy-MM-dd");
        EXPECT_EQ(w->TimeStart->displayFormat(), "HH:mm:ss");
        EXPECT_TRUE(w->cmdSearch->isDefault());
        // Opening a view does not search, so the list stays empty although the table holds six
        // records.
        EXPECT_EQ(list->rowCount(), 0);
        w->cmdDel->click();  // nothing to delete
        EXPECT_EQ(count(v.table), 6);

        // A dialog hands Enter to its default button only while that button is visible, so the
        // window has to be shown before the key is sent.
        w->show();
        QTest::keyClick(w->dtStart, Qt::Key_Return);  // Enter searches
        // Records 6 and 3 carry the same time, 2024-2-15 12:00:00, and the higher number comes
        // first. Record 5 lies outside the default range.
        EXPECT_EQ(keys(list), QStringList({"4", "6", "3", "2", "1"})) << v.name;
        list->selectRow(2);
        w->cmdDel->click();
        EXPECT_EQ(keys(list), QStringList({"4", "6", "2", "1"})) << v.name;
        EXPECT_EQ(list->selectedRow(), -1);
        EXPECT_EQ(count(v.table), 5);
        // The count alone would also pass if the wrong record had gone. Reading the rowids shows
        // that exactly record 3, the one in row 2, is missing, and rowid works for each table
        // whatever its key column is called.
        EXPECT_EQ(dbValue(QString("SELECT group_concat(k) FROM (SELECT rowid AS k FROM %1 "
                                  "ORDER BY rowid)")
                              .arg(v.table)),
                  QString("1,2,4,5,6"));

        // Moved to the period, both ends included.
        w->StartAt(kStart);
        w->cmdSearch->click();
        // Record 1 is older than kStart and drops out; record 2 lies exactly on kStart and stays.
        // Record 3 was deleted above.
        EXPECT_EQ(keys(list), QStringList({"4", "6", "2"})) << v.name;
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// A button's Alt key as the operator presses it: the button shows itself pressed for a moment,
// then clicks.
void alt(QWidget* w, Qt::Key key) {
    QTest::keyClick(w, key, Qt::AltModifier);
    const auto buttons = w->findChildren<QAbstractButton*>();
    // The click comes from a timer after the key press, so the event loop must run until no button
    // is down. Without this wait the caller would check the list before the search or deletion had
    // happened.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::none_of(buttons.begin(), buttons.end(),
                            [](const QAbstractButton* b) { return b->isDown(); });
    }));
}

// Deleting takes one key and asks nothing, so only a row the operator picked is ever deleted:
// Alt+S then Alt+D deletes nothing, and after a deletion nothing is selected by itself.
TEST_F(WindowTest, RecordViewsDeleteOnlyARowTheOperatorPicked) {
    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        std::unique_ptr<frmRecordView> w(v.make());
        auto* list = child<ReportList>(w.get(), v.list);
        w->StartAt(kStart);
        w->show();
        // Alt shortcuts reach only the active window, so activation is requested and awaited
        // before the first key.
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        alt(w.get(), Qt::Key_S);
        ASSERT_EQ(keys(list), QStringList({"4", "6", "3", "2"}));
        EXPECT_EQ(list->selectedRow(), -1);
        alt(w.get(), Qt::Key_D);
        // The second press matters: if the first had merely selected a row, this one would delete
        // it.
        alt(w.get(), Qt::Key_D);
        EXPECT_EQ(keys(list), QStringList({"4", "6", "3", "2"}));
        EXPECT_EQ(count(v.table), 6);

        // Into the list with Tab: still nothing picked until the operator clicks a row.
        list->setFocus(Qt::TabFocusReason);
        // Focus can give an item view a current row without selecting it, and a current row must
        // not be enough to delete.
        alt(w.get(), Qt::Key_D);
        EXPECT_EQ(count(v.table), 6);
        // The viewport receives an item view's mouse events, and visualRect uses its coordinates.
        // Row 1 is record 6.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(1, 0)).center());
        ASSERT_EQ(list->selectedRow(), 1);
        alt(w.get(), Qt::Key_D);
        EXPECT_EQ(keys(list), QStringList({"4", "3", "2"}));
        EXPECT_EQ(list->selectedRow(), -1);
        // Record 3 has moved up into row 1, where record 6 was. A selection kept by row number
        // would delete it here.
        alt(w.get(), Qt::Key_D);
        EXPECT_EQ(keys(list), QStringList({"4", "3", "2"}));
        EXPECT_EQ(count(v.table), 5);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(WindowTest, RankingListsLargestFirstWithItsNoteAndWaitPanelGone) {
    addMember("A01", [](MemberRow& m) { m.name = "李四"; });
    addMember("B02", [](MemberRow& m) { m.tp = 1; });
    addMember("C03", [](MemberRow& m) { m.tp = 2; });
    // The count card C03 has the largest sum, 9999, so it would head the list if such cards were
    // ranked. A01 was added before B02 but spent less, so table order cannot pass for ranking
    // order.
    ASSERT_TRUE(appdb::conn().execScript(
        "INSERT INTO con (userid, contp, xiaofei, conscr, createtime, theadmin) VALUES "
        "('B02', 1, 1250.5, 0, '2024-01-01 10:00:00', 'admin'),"
        "('C03', 2, 9999, 0, '2024-01-01 10:00:00', 'admin'),"
        "('A01', 0, 12, 0, '2024-01-01 10:00:00', 'admin');"));
    frmXfTop w;
    EXPECT_EQ(w.windowTitle(), QString("会员消费排行榜"));
    ASSERT_TRUE(w.Form_Load());
    w.show();
    // Checked after show(), since a child of a hidden window reports itself invisible in any case.
    EXPECT_FALSE(w.picTjz->isVisible());
    EXPECT_EQ(w.lblNote->text(), QString("提示：以上排名不包含计次卡会员。"));
    ASSERT_EQ(w.lvTop->rowCount(), 3);
    EXPECT_EQ(w.lvTop->rowCells(0), QStringList({"B02", "张三", "1250.5"}));
    EXPECT_EQ(w.lvTop->rowCells(1), QStringList({"A01", "李四", "12"}));
    // The walk-in card has no sales here and is still listed, with a sum of 0.
    EXPECT_EQ(w.lvTop->rowCells(2), QStringList({"0000", "无卡用户", "0"}));
    w.cmdClose->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(WindowTest, OverviewListsTheAdministratorsAndReportsForOneOfThem) {
    ASSERT_TRUE(appdb::conn().exec("INSERT INTO admintb (adminname, adminpwd) VALUES (?, ?)",
                                   QString("Clerk"), QString("*nopwd*")));
    frmGk w;
    EXPECT_EQ(w.windowTitle(), QString("概况统计"));
    EXPECT_EQ(items(w.comAdmin), QStringList({"不限", "admin", "Clerk"}));
    EXPECT_FALSE(w.comAdmin->isEditable());
    EXPECT_TRUE(w.txtTj->isReadOnly());
    EXPECT_TRUE(w.txtTj->toPlainText().isEmpty());
    w.StartAt(kStart);
    w.cmdSearch->click();
    const QStringList all = w.txtTj->toPlainText().split('\n');
    ASSERT_EQ(all.size(), 10);
    EXPECT_TRUE(
        all[1].endsWith("2024-02-01 08:00:00至2024-02-29 23:59:59营业概况统计   管理员：不限"));
    EXPECT_TRUE(all[8].endsWith("期间储值卡会员实缴充值金额：62.8元"));

    // The logged-in name as typed finds the listed one.
    w.SelectAdmin("CLERK");
    EXPECT_EQ(w.comAdmin->currentText(), "Clerk");
    w.cmdSearch->click();
    const QStringList clerk = w.txtTj->toPlainText().split('\n');
    EXPECT_TRUE(clerk[1].endsWith("营业概况统计   管理员：Clerk"));
    // Of the 62.8 for everyone, 12.5 is record 3, taken by admin; the remaining 50.3 is Clerk's.
    // Record 6 is stored under "clerk", so the filter has to ignore case.
    EXPECT_TRUE(clerk[8].endsWith("期间储值卡会员实缴充值金额：50.3元"));
    EXPECT_TRUE(clerk[9].endsWith("期间计次卡会员实缴充值金额：100.6元"));
    // A name no longer listed is added, and still filters.
    w.SelectAdmin("老王");
    EXPECT_EQ(w.comAdmin->currentText(), "老王");
    EXPECT_EQ(w.comAdmin->count(), 4);
    EXPECT_TRUE(prompts.shown.empty());
}

// Another program holds the file: the administrators that cannot be read are never an empty
// filter, and the statistics do not open, from the menu or the handover.
TEST_F(WindowTest, OverviewWithUnreadableAdministratorsDoesNotOpen) {
    // Built before the lock is taken, so that only its button's click meets the locked file.
    frmChAdmin handover;
    {
        OutsideLock lock;
        openOverview(nullptr);
        expectOneDbError(prompts, "the menu");
        handover.cmdZhtj->click();
        expectOneDbError(prompts, "the handover");
    }
    EXPECT_TRUE(modalsSeen.empty());
}

TEST_F(WindowTest, HandoverShowsTheLoginTimeAndOpensEachReportSinceThen) {
    session().AdminName = "clerk";  // as typed at login
    ASSERT_TRUE(appdb::conn().exec("INSERT INTO admintb (adminname, adminpwd) VALUES (?, ?)",
                                   QString("Clerk"), QString("*nopwd*")));
    frmChAdmin w;
    EXPECT_EQ(w.windowTitle(), QString("管理员交班"));
    EXPECT_EQ(w.lblTime->text(), QString("本次登陆时间：2024-2-1 8:00:00"));
    EXPECT_EQ(w.Frame1->title(), QString("查看本次登陆后的统计信息"));

    struct Case {
        QPushButton* button;
        const char* window;
        // Empty for the overview, which reports in a text box and has no list; the loop below
        // branches on it.
        const char* list;
    } cases[] = {
        {w.cmdCzkcjtj, "frmRectb", "lvRec"},
        {w.cmdJckCztj, "frmJckCzTb", "lvRec"},
        {w.cmdJfdhtj, "frmExtb", "lvEx"},
        {w.cmdJthtj, "frmJttb", "lvTb"},
        {w.cmdZhtj, "frmGk", ""},
    };
    for (const Case& c : cases) {
        // Queued before the click, because the click does not return until the modal window
        // closes.
        onModal([&](QDialog* d) {
            EXPECT_EQ(d->objectName(), c.window);
            auto* r = static_cast<RangeWindow*>(d);
            EXPECT_EQ(r->RangeStart(), kStart);
            EXPECT_EQ(r->RangeEnd(), kEnd);
            if (*c.list) {
                // Nobody pressed search in this window: opened from the handover, it already lists
                // the records since login.
                EXPECT_EQ(keys(child<ReportList>(d, c.list)), QStringList({"4", "6", "3", "2"}));
            } else {
                auto* gk = static_cast<frmGk*>(d);
                EXPECT_EQ(gk->comAdmin->currentText(), "Clerk");
                const QStringList lines = gk->txtTj->toPlainText().split('\n');
                ASSERT_EQ(lines.size(), 10);
                EXPECT_TRUE(lines[1].endsWith("管理员：Clerk"));
                EXPECT_TRUE(lines[8].endsWith("50.3元"));
            }
            // Ends the modal window, which lets the click that opened it return.
            d->reject();
        });
        c.button->click();
    }
    // Each queued check was used up, so each of the buttons did open a window.
    EXPECT_EQ(pendingModals(), 0);

    // Without right 9 every report button refuses; the handover itself needs no right.
    session().AdminPer = "1111111101";
    for (const Case& c : cases) {
        // Cleared for each button, so the count of one below belongs to this click alone.
        prompts.clear();
        c.button->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last(), kNoPer);
    }
    // Opening reports, or being refused them, does not mark the handover as done; only its own
    // button sets the flag and closes the window.
    EXPECT_FALSE(w.ChNow);
    w.show();
    w.cmdChNow->click();
    EXPECT_TRUE(w.ChNow);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
