/*
 * Drives the main window's record query and checks what it lists, deletes and corrects, by
 * clicking real widgets and then reading the database back. Tests seed rows of con directly, open
 * the window, set up scripted answers or dialog handlers, click, and compare list cells, prompts
 * and SQL results. The window pointer w is shared by the fixture's helpers, so a window has to be
 * open before any helper that reads the panel. One test deletes from the consumption panel
 * instead, to hold both ways of deleting to the same give-back rules.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "app/chaconpanel.h"
#include "app/conpanel.h"
#include "app/frmMain.h"
#include "mainfixture.h"
#include "platform/clock.h"
#include "platform/reportlist.h"
#include "sales/frmEditCon.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

const QString kNoPer = "您没有权限执行此操作。";

class ChaConTest : public ShopTest {
protected:
    // The clock stands on a leap day, so tomorrow is 1 March and the range arithmetic crosses a
    // month end.
    void SetUp() override {
        ShopTest::SetUp();
        clk::pin(QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    }
    // The main window with the record query shown.
    void open(const QString& per = "1111111111") {
        // per is a row of ten flags, and the zero in eighth place of "1111111011" is what
        // withholds deletion and correction. A test that opens twice deletes the first window
        // itself, since w keeps only the latest.
        w = openMain(per);
        w->mnuSCon->trigger();
    }
    ChaConPanel* cha() const { return w->chaPanel; }
    // Today only: the query then runs from yesterday 00:00 to tomorrow 00:00.
    void search(int kind = 0, const QString& card = QString()) {
        // Sets each filter anew, so nothing is left over from an earlier search. kind is an index
        // into the combo box, one above contp: 0 lifts the restriction, and 3 finds records with
        // contp 2. An empty card lifts the card filter.
        cha()->dtStart->setDate(clk::today());
        cha()->dtEnd->setDate(clk::today());
        cha()->comCy->setCurrentIndex(kind);
        cha()->txtChaConID->setText(card);
        cha()->cmdSearchCon->click();
    }
    // Writes only the con row and leaves the member as it was, so a later deletion changes the
    // member from the figures the test chose. czkzf is the part of xiaofei that the card's balance
    // paid.
    static qint64 addRecord(const QString& id, int tp, double xiaofei, qint64 conscr,
                            const QString& at, double czkzf = 0) {
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(appdb::conn().exec(
            "INSERT INTO con (userid, contp, xiaofei, conscr, ps, createtime, theadmin, czkzf) "
            "VALUES (?, ?, ?, ?, '备注', ?, 'admin', ?)",
            id, tp, xiaofei, conscr, at, czkzf));
        return appdb::conn().lastInsertId();
    }
    // Keeps the order on screen, so comparing the result checks the sorting as well as the
    // content.
    QStringList column(int col) const {
        QStringList out;
        for (int r = 0; r < cha()->lvXF->rowCount(); ++r) out << cha()->lvXF->text(r, col);
        return out;
    }
    // Goes by record number and not by row, because rows move when a record is deleted or the
    // query runs again.
    void selectRecord(qint64 conid) {
        cha()->lvXF->selectRow(cha()->lvXF->findRow(QString::number(conid)));
    }
    // Packs points, balance and remaining uses into one string, such as "20:10.0:0". The ifnull
    // calls are needed because joining a NULL with || makes the whole SQL result NULL.
    static QString member(const QString& id) {
        return dbValue(
            "SELECT scr || ':' || ifnull(bal, '-') || ':' || ifnull(cishu, '-') FROM "
            "mber WHERE id = ?",
            id);
    }

    frmMain* w = nullptr;
};

TEST_F(ChaConTest, QueryListsWholeDaysByKindAndExactCardNumber) {
    // The records sit on the edges of the range: 23:59:59 on the 27th and 00:00:01 on 1 March fall
    // just outside, while midnight of the 28th and of 1 March fall just inside. P12 begins with
    // P1, to catch a card search that matches by prefix.
    const qint64 early = addRecord("P1", 0, 1, 0, "2024-02-27 23:59:59");
    const qint64 yesterday = addRecord("P1", 0, 25, 12, "2024-02-28 00:00:00");
    const qint64 stored = addRecord("S1", 1, 12.5, 12, "2024-02-29 08:00:00", 12.5);
    const qint64 counted = addRecord("C1", 2, 3, 0, "2024-02-29 09:00:00");
    const qint64 tomorrow = addRecord("P12", 0, 0.3, 0, "2024-03-01 00:00:00");
    addRecord("P1", 0, 1, 0, "2024-03-01 00:00:01");
    Q_UNUSED(early);
    open();
    EXPECT_EQ(w->panels->currentWidget(), w->picChaCon);
    EXPECT_FALSE(w->mnuAddMXF->isEnabled());
    EXPECT_EQ(cha()->lvXF->rowCount(), 0);  // opening runs no query
    EXPECT_EQ(items(cha()->comCy),
              QStringList({"不限制会员卡类型", "积分卡会员", "储值卡会员", "计次卡会员"}));
    EXPECT_EQ(cha()->comCy->currentIndex(), 0);
    // The default range ends today and starts 30 days earlier; 29 February less 30 days is 30
    // January.
    EXPECT_EQ(cha()->dtStart->date(), QDate(2024, 1, 30));
    EXPECT_EQ(cha()->dtEnd->date(), QDate(2024, 2, 29));
    EXPECT_TRUE(cha()->cmdEditCon->isVisible());

    search();
    EXPECT_EQ(column(0), QStringList({QString::number(tomorrow), QString::number(counted),
                                      QString::number(stored), QString::number(yesterday)}));
    EXPECT_EQ(cha()->lvXF->selectedRow(), 0);
    const int s = cha()->lvXF->findRow(QString::number(stored));
    // xiaofei fills one of two cells by kind: money goes to the fourth, with its unit, and uses to
    // the fifth, with the other left blank.
    EXPECT_EQ(cha()->lvXF->rowCells(s),
              QStringList({QString::number(stored), "S1", "储值卡", "12.5元", "", "12",
                           "2024-02-29 08:00:00", "admin", "备注"}));
    EXPECT_EQ(cha()->lvXF->text(0, 3), QString("0.3元"));

    search(3);
    ASSERT_EQ(column(0), QStringList({QString::number(counted)}));
    EXPECT_EQ(cha()->lvXF->rowCells(0).mid(1, 5), QStringList({"C1", "计次卡", "", "3", "0"}));
    search(1);
    EXPECT_EQ(column(0), QStringList({QString::number(tomorrow), QString::number(yesterday)}));

    // Blanks around the card number go; Enter runs the query; the first digits find nothing.
    cha()->comCy->setCurrentIndex(0);
    // The lower-case p1 must find P1 but not P12, so the match ignores case yet takes the whole
    // number.
    cha()->txtChaConID->setText("  p1 ");
    QTest::keyClick(cha()->txtChaConID, Qt::Key_Return);
    EXPECT_EQ(cha()->txtChaConID->text(), QString("p1"));
    EXPECT_EQ(column(0), QStringList({QString::number(yesterday)}));
    search(0, "P");
    EXPECT_EQ(cha()->lvXF->rowCount(), 0);
    EXPECT_TRUE(cha()->cmdSearchCon->isEnabled());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ChaConTest, DeletingFromTheQueryListGivesBackExactlyWhatEachRecordTook) {
    addMember("P1", [](MemberRow& m) { m.scr = 100; });
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.scr = 20;
        m.bal = 10;
    });
    addMember("C1", [](MemberRow& m) {
        m.tp = 2;
        m.cishu = 5;
    });
    addGoods("A", "可乐", 10, 5);
    const qint64 points = addRecord("P1", 0, 25, 12, "2024-02-29 08:00:00");
    const qint64 stored = addRecord("S1", 1, 80.3, 5, "2024-02-29 09:00:00", 50);  // 30.3 cash
    const qint64 uses = addRecord("C1", 2, 3, 0, "2024-02-29 10:00:00");
    ASSERT_TRUE(appdb::conn().exec(
        "INSERT INTO xiangxi (conid, spid, danjia, shuliang, heji, jhj, theadmin, createtime) "
        "VALUES (?, 'A', 10, 8.03, 80.3, 1, 'admin', '2024-02-29 09:00:00')",
        stored));

    // Deleting needs right 8; the refusal is all that happens.
    open("1111111011");
    search();
    cha()->cmdDelCon->click();
    EXPECT_EQ(prompts.last(), kNoPer);
    EXPECT_EQ(cha()->lvXF->rowCount(), 3);
    delete w;

    open();
    prompts.clear();
    cha()->cmdDelCon->click();  // an empty list: not even a question
    EXPECT_TRUE(prompts.shown.empty());
    search();
    selectRecord(stored);
    // A refused question must leave both the list and the member untouched.
    prompts.answers = {false};
    cha()->cmdDelCon->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, QString("删除确认"));
    EXPECT_EQ(prompts.shown[0].text, QString("确实要删除选中的消费记录吗？"));
    EXPECT_EQ(prompts.askDefaults, std::vector<bool>{true});
    EXPECT_EQ(cha()->lvXF->rowCount(), 3);
    EXPECT_EQ(member("S1"), QString("20:10.0:0"));

    // The refusal left this record selected, so the same click now deletes it. Points go from 20
    // to 15, and the balance from 10 to 60 because only the 50 it paid comes back; the goods line
    // goes too.
    prompts.answers = {true};
    cha()->cmdDelCon->click();
    EXPECT_EQ(member("S1"), QString("15:60.0:0"));  // what the balance paid, not the cash
    EXPECT_EQ(dbValue("SELECT count(*) FROM xiangxi"), QString("0"));
    EXPECT_EQ(column(0), QStringList({QString::number(uses), QString::number(points)}));
    EXPECT_EQ(cha()->lvXF->selectedRow(), 1);  // the next row takes the selection

    // The first click takes the points record that moved into the selection, and 100 - 12 leaves
    // 88 points. The second gives the count card its 3 uses back, 5 + 3 = 8.
    prompts.answers = {true, true};
    cha()->cmdDelCon->click();
    selectRecord(uses);
    cha()->cmdDelCon->click();
    EXPECT_EQ(member("P1"), QString("88:0.0:0"));
    EXPECT_EQ(member("C1"), QString("0:0.0:8"));
    EXPECT_EQ(dbValue("SELECT count(*) FROM con"), QString("0"));
    EXPECT_EQ(cha()->lvXF->rowCount(), 0);
    // Counted since the clear above: one refusal and three consents, so a successful deletion
    // shows no message of its own.
    EXPECT_EQ(prompts.shown.size(), 4u);  // questions only
}

TEST_F(ChaConTest, DeletingFromTheConsumptionPanelGoesByTheRecordsOwnKind) {
    // A points card turned into a stored-value card after the sale.
    addMember("P9", [](MemberRow& m) {
        m.tp = 1;
        m.scr = 100;
        m.bal = 40;
    });
    // The two records of one card differ in contp, so the card's present kind cannot stand in for
    // the record's.
    const qint64 old = addRecord("P9", 0, 25, 12, "2024-02-20 08:00:00");
    const qint64 newer = addRecord("P9", 1, 10, 2, "2024-02-21 08:00:00", 10);
    w = openMain();
    w->mnuAddCon->trigger();
    w->con->txtChaID->setText("P9");
    w->con->cmdCha->click();
    ReportList* lvInfo = w->con->lvInfo;
    ASSERT_EQ(lvInfo->rowCount(), 2);

    // A right click over the records offers the deletion.
    QApplication::setActiveWindow(w);
    // Item views take context menu events through their viewport, so the point is in viewport
    // coordinates. Aiming at the second row shows that the right click moves the selection to the
    // row under it.
    const QPoint at = lvInfo->visualRect(lvInfo->model()->index(1, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, lvInfo->viewport()->mapToGlobal(at));
    QApplication::sendEvent(lvInfo->viewport(), &click);
    EXPECT_TRUE(w->mnuInfoR->isVisible());
    EXPECT_EQ(lvInfo->selectedRow(), 1);
    w->mnuInfoR->hide();

    // Someone else changed the points since the panel was filled: the stored value counts.
    ASSERT_TRUE(appdb::conn().execScript("UPDATE mber SET scr = 50 WHERE id = 'P9'"));
    lvInfo->selectRow(lvInfo->findRow(QString::number(old)));
    prompts.answers = {true};
    w->mnuDelInfo->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QString("您确实要删除选中的消费记录吗？"));
    EXPECT_EQ(prompts.shown[0].title, QString("删除确认"));
    EXPECT_EQ(prompts.askDefaults, std::vector<bool>{true});
    // 50 - 12 = 38; reckoning from the 100 points the panel was filled with would have given 88.
    EXPECT_EQ(member("P9"), QString("38:40.0:0"));              // the balance was never paid from
    EXPECT_EQ(w->con->lblJf->text(), QString("会员积分：38"));  // shown again
    EXPECT_EQ(lvInfo->rowCount(), 1);
    EXPECT_EQ(lvInfo->text(0, 0), QString::number(newer));

    // A failed read of the member is told once, and nothing is written.
    ASSERT_TRUE(appdb::conn().execScript("ALTER TABLE mber RENAME TO mber_away"));
    prompts.clear();
    prompts.answers = {true};
    w->mnuDelInfo->trigger();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].title, QString("错误提示"));
    EXPECT_EQ(prompts.shown[1].icon, prompt::Icon::Critical);
    // The record has to survive, since without the member row its points and payment could not be
    // given back.
    EXPECT_EQ(dbValue("SELECT count(*) FROM con"), QString("1"));
}

TEST_F(ChaConTest, CorrectionStoresTheTwoAmountsOfTheSelectedRecord) {
    const qint64 points = addRecord("P1", 0, 25, 3, "2024-02-29 08:00:00");
    const qint64 uses = addRecord("C1", 2, 3, 0, "2024-02-29 09:00:00");
    // Everything before the first bar is what a correction must not alter; the two amounts it may
    // write follow, with a dash for NULL.
    const QString record =
        "SELECT userid || contp || xiaofei || conscr || ps || createtime || "
        "theadmin || czkzf || '|' || ifnull(conamt, '-') || '|' || "
        "ifnull(discamt, '-') FROM con WHERE conid = ?";
    open("1111111011");
    search();
    cha()->cmdEditCon->click();
    EXPECT_EQ(prompts.last(), kNoPer);
    delete w;

    open();
    search();
    const QString kept = dbValue(record, points).section('|', 0, 0);
    selectRecord(points);
    // Registered before the click because the dialog runs inside it; the handler must also close
    // the dialog, or the click would not return. The prefilled "25元" has to be read back without
    // its unit, and the empty box is stored as 0.
    onModal([](QDialog* d) {
        auto* e = static_cast<frmEditCon*>(d);
        EXPECT_EQ(e->windowTitle(), QString("修改消费记录"));
        EXPECT_EQ(e->txtDzq->text(), QString("25元"));
        EXPECT_EQ(e->txtDzh->text(), QString());
        e->cmdAddEdit->click();
    });
    // Added after the search, so the list can show it only if saving repeats the query; being the
    // newest, it lands on row 0.
    const qint64 later = addRecord("P2", 0, 1, 0, "2024-02-29 11:00:00");
    cha()->cmdEditCon->click();
    EXPECT_EQ(dbValue(record, points), kept + "|25.0|0.0");
    EXPECT_EQ(cha()->lvXF->text(0, 0), QString::number(later));  // the query ran again

    selectRecord(uses);
    onModal([](QDialog* d) {
        auto* e = static_cast<frmEditCon*>(d);
        // A count card's figure is offered in the second box, so saving unchanged stores 0 and 3.
        EXPECT_EQ(e->txtDzq->text(), QString());
        EXPECT_EQ(e->txtDzh->text(), QString("3"));
        e->cmdAddEdit->click();
    });
    cha()->cmdEditCon->click();
    EXPECT_TRUE(dbValue(record, uses).endsWith("|0.0|3.0"));

    selectRecord(points);
    onModal([](QDialog* d) {
        auto* e = static_cast<frmEditCon*>(d);
        e->txtDzq->clear();
        e->txtDzh->clear();
        // Typed key by key because setText would go past the key filter; the boxes are cleared
        // first, or the keys would add to the prefilled text.
        QTest::keyClicks(e->txtDzq, "2a0");  // the key filter drops the letter
        QTest::keyClicks(e->txtDzh, "18.5");
        QTest::keyClick(e->txtDzh, Qt::Key_Return);  // the default button
    });
    cha()->cmdEditCon->click();
    EXPECT_EQ(dbValue(record, points), kept + "|20.0|18.5");

    selectRecord(points);
    onModal([](QDialog* d) {
        auto* e = static_cast<frmEditCon*>(d);
        // The 99 is abandoned through cmdCC, so the amounts of the previous correction must still
        // stand.
        e->txtDzq->setText("99");
        e->cmdCC->click();
    });
    cha()->cmdEditCon->click();
    EXPECT_EQ(dbValue(record, points), kept + "|20.0|18.5");
}

}  // namespace
