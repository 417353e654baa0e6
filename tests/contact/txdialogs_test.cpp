/*
 * Drives the add and edit dialogs through their widgets and reads the txtb row back to see what
 * was stored. Both dialogs hold a DueEditor whose mode decides which frame shows and what shijian
 * contains: 0 a date, 1 weekday digits, 2 a day of the month, 3 a month and day. Messages are
 * collected in prompts, so a test can tell a refused save from a successful one. Cases of one test
 * share a database, and their rows add up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "contact/dueeditor.h"
#include "contact/frmAddTx.h"
#include "contact/frmEditTx.h"
#include "platform/reportlist.h"
#include "support/shopdata.h"
#include "txfixture.h"

namespace {

// The label when no member row is found: in a new add dialog, and in an edit dialog whose card no
// longer exists.
const QString kNoMember = "会员卡号：          会员姓名：";

// Which frame shows, and what the day, month and day-of-month boxes and the date hold.
void expectFresh(DueEditor* e, int mode, const QDate& date) {
    EXPECT_EQ(e->comFangshi->currentIndex(), mode);
    // A child widget counts as visible only while its window is shown, so the dialog must be shown
    // before this check.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(e->frameX[i]->isVisible(), i == mode) << i;
    EXPECT_EQ(e->Dt->date(), date);
    // The three texts are joined: day 01, month 1 and day of the month 1 give 0111.
    EXPECT_EQ(e->comDay->currentText() + e->comMon->currentText() + e->comMonDay->currentText(),
              "0111");
    for (QCheckBox* c : e->chXq) EXPECT_FALSE(c->isChecked());
}

// Puts the mode controls in a state: the mode, then typed boxes or ticked weekdays.
struct Due {
    int mode;
    QDate date = {};
    std::vector<int> days = {};
    const char* day = "";
    const char* month = "";
    const char* monthDay = "";
};
// A field left at its default is skipped, so a case can fill a box or tick a day but cannot empty
// or untick one. The numbers in days are indexes into chXq.
void set(DueEditor* e, const Due& d) {
    choose(e->comFangshi, d.mode);
    if (d.date.isValid()) e->Dt->setDate(d.date);
    for (int i : d.days) e->chXq[i]->setChecked(true);
    if (*d.day) e->comDay->setEditText(d.day);
    if (*d.month) e->comMon->setEditText(d.month);
    if (*d.monthDay) e->comMonDay->setEditText(d.monthDay);
}

const QString kNoDay = "每年提醒的日期不存在，请重新输入月和日！";

class TxDialogs : public TxTest {
protected:
    // An add dialog with member A01 chosen and content typed.
    std::unique_ptr<frmAddTx> readyToAdd() {
        auto w = std::make_unique<frmAddTx>();
        w->show();
        // Qt reports a focus widget only for an active window, and the tests ask where the focus
        // went after a refusal.
        QApplication::setActiveWindow(w.get());
        typeInto(w->txtIDName, "A01");
        w->cmdFind->click();
        typeInto(w->txtCon, "生日问候");
        return w;
    }
};

TEST_F(TxDialogs, AddChecksTheMemberThenTheContent) {
    member("A01", "李四");
    frmAddTx w;
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.windowTitle(), "添加提醒事件");
    EXPECT_EQ(w.lblIDName->text(), kNoMember);
    expectFresh(w.due, 0, kToday);
    EXPECT_EQ(items(w.due->comFangshi), QStringList({"一次性", "每周", "每月", "每年"}));

    w.cmdAdd->click();
    ASSERT_EQ(prompts.shown.size(), 1u);  // the content is not checked yet
    EXPECT_EQ(prompts.last(), "没有指定会员！");
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), w.txtIDName);

    // One name contains this character, so the search chooses that member at once and the panel
    // stays closed.
    typeInto(w.txtIDName, "李");
    QTest::keyClick(w.txtIDName, Qt::Key_Return);  // Enter searches
    EXPECT_EQ(w.MberID, "A01");
    EXPECT_EQ(w.lblIDName->text(), "会员卡号：A01      会员姓名：李四");
    EXPECT_EQ(w.txtIDName->text(), "");
    EXPECT_FALSE(w.picSel->isVisible());
    prompts.clear();
    w.cmdAdd->click();
    EXPECT_EQ(prompts.last(), "内容不能为空！");
    EXPECT_EQ(QApplication::focusWidget(), w.txtCon);
    EXPECT_EQ(reminders(), 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(TxDialogs, MemberSearchChoosesOneListsTenAndKeepsTheLastChoice) {
    // The ids run from M01 to M12, padded to two digits, so a search for M finds more members than
    // the ten the panel lists.
    for (int i = 1; i <= 12; ++i) member(QString("M%1").arg(i, 2, 10, QChar('0')), "会员");
    frmAddTx w;
    w.show();
    typeInto(w.txtIDName, "0000");  // the walk-in card can have reminders too
    w.cmdFind->click();
    EXPECT_EQ(w.MberID, "0000");
    EXPECT_EQ(w.lblIDName->text(), "会员卡号：0000      会员姓名：无卡用户");

    typeInto(w.txtIDName, "M");
    w.cmdFind->click();
    EXPECT_TRUE(w.picSel->isVisible());
    EXPECT_EQ(w.lvSel->rowCount(), 10);
    EXPECT_EQ(w.MberID, "0000");
    w.cmdSelCC->click();  // closes the panel, keeps the member
    EXPECT_FALSE(w.picSel->isVisible());
    EXPECT_EQ(w.txtIDName->text(), "");
    EXPECT_EQ(w.MberID, "0000");

    typeInto(w.txtIDName, "M");
    w.cmdFind->click();
    w.lvSel->selectRow(2);
    // The id is read before Enter, because choosing a row closes the panel.
    const QString third = w.lvSel->text(2, 0);
    QTest::keyClick(w.lvSel, Qt::Key_Return);
    EXPECT_EQ(w.MberID, third);
    EXPECT_FALSE(w.picSel->isVisible());

    typeInto(w.txtIDName, "nobody");
    w.cmdFind->click();
    EXPECT_EQ(prompts.last(), "查询的会员不存在！");
    // A search that finds nobody keeps the earlier member and leaves the typed text to be
    // corrected.
    EXPECT_EQ(w.MberID, third);
    EXPECT_EQ(w.txtIDName->text(), "nobody");

    typeInto(w.txtCon, "x");
    w.cmdAdd->click();
    // This is the only reminder in the table, so the query needs no condition. It shows that the
    // failed search did not change who the reminder is for.
    EXPECT_EQ(dbValue(QStringLiteral("SELECT mberid FROM txtb")), third);

    // Members that cannot be read are the database's error, never "not found".
    prompts.clear();
    // With the table renamed the member query itself fails, which is a different case from a query
    // that finds no rows.
    ASSERT_TRUE(appdb::conn().execScript("ALTER TABLE mber RENAME TO mber_away;"));
    typeInto(w.txtIDName, "M");
    w.cmdFind->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompts.shown[0].title, "错误提示");
    EXPECT_EQ(w.MberID, third);
}

TEST_F(TxDialogs, AddStoresTheDueTimeOfEachMode) {
    member("A01", "李四");
    struct Case {
        // Weekdays are stored as their indexes in rising order, so ticking 4, 0 and 2 gives 024,
        // and no tick gives an empty text. A single digit is padded, 7 to 07 and 2 and 9 to 02-09,
        // while 007 stays as typed. A yearly date carries no year, so 02-29 is accepted but 02-30
        // and 04-31 are not.
        Due due;
        const char* stored;            // nullptr: refused
        const char* dayBoxAfter = "";  // what the day box shows after the add
    } cases[] = {
        {{0, QDate(2024, 3, 5)}, "2024-03-05"},
        {{1}, ""},
        {{1, {}, {4, 0, 2}}, "024"},
        {{2, {}, {}, "7"}, "07", "07"},
        {{2, {}, {}, "007"}, "007", "007"},
        {{2, {}, {}, "31"}, "31", "31"},
        {{3, {}, {}, "", "12", "25"}, "12-25"},
        {{3, {}, {}, "", "2", "9"}, "02-09"},
        {{3, {}, {}, "", "2", "29"}, "02-29"},
        {{3, {}, {}, "", "2", "30"}, nullptr},
        {{3, {}, {}, "", "4", "31"}, nullptr},
        {{3, {}, {}, "", "十二", "1"}, nullptr},
    };
    for (const Case& c : cases) {
        prompts.clear();
        // Earlier cases have already stored reminders, so a refusal is checked against the count
        // before the case, not against zero.
        const int before = reminders();
        auto w = readyToAdd();
        set(w->due, c.due);
        w->cmdAdd->click();
        if (!c.stored) {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.last(), kNoDay);
            EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
            EXPECT_EQ(reminders(), before);
            EXPECT_TRUE(w->isVisible());
            // The box to correct: the month when it is no month, else the day.
            EXPECT_EQ(QApplication::focusWidget(),
                      QString(c.due.month) == "十二" ? w->due->comMon : w->due->comMonDay);
            continue;
        }
        ASSERT_EQ(prompts.shown.size(), 1u) << c.stored;
        EXPECT_EQ(prompts.last(), "事件提醒增加成功！");
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Info);
        EXPECT_EQ(w->result(), QDialog::Accepted);
        // Right after the add, the last id inserted on this connection is the new reminder's.
        const qint64 id = appdb::conn().lastInsertId();
        EXPECT_EQ(column(id, "shijian"), QString(c.stored));
        EXPECT_EQ(column(id, "fangshi"), QString::number(c.due.mode));
        // The administrator comes from the session, which the fixture sets to 店长.
        EXPECT_EQ(column(id, "mberid") + column(id, "con") + column(id, "theadmin"),
                  "A01生日问候店长");
        // A new reminder is not yet contacted and has no result: 0 followed by an empty text.
        EXPECT_EQ(column(id, "zhuangtai") + column(id, "jieguo"), "0");
        if (*c.dayBoxAfter) {
            EXPECT_EQ(w->due->comDay->currentText(), QString(c.dayBoxAfter));
        }
    }
}

TEST_F(TxDialogs, ContentOfBlanksIsKeptAndCancelWritesNothing) {
    member("A01", "李四");
    {
        auto w = readyToAdd();
        w->cmdCC->click();
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_EQ(reminders(), 0);
    }
    auto w = readyToAdd();
    // Only an empty content is refused; two blanks are stored untrimmed.
    w->txtCon->setText("  ");
    w->cmdAdd->click();
    EXPECT_EQ(column(appdb::conn().lastInsertId(), "con"), "  ");
}

// What the edit dialog shows of a stored reminder and stores back when nothing is changed.
TEST_F(TxDialogs, EditSavesAnUnchangedReminderAsItWas) {
    member("A01", "李四");
    // The dialog writes what its controls hold, not the text it loaded. So 420 ticks three days
    // and is saved as 024, and 7 comes back as 07.
    struct Case {
        int fangshi;
        const char* stored;
        const char* savedBack;
    } cases[] = {
        {0, "2024-03-05", "2024-03-05"},
        {0, "soon", "2024-01-31"},  // not a date: today's date stands in the box
        {1, "420", "024"},
        {1, "", ""},
        {2, "05", "05"},
        {2, "7", "07"},
        {3, "02-09", "02-09"},
        {3, "12-25", "12-25"},
    };
    for (const Case& c : cases) {
        const qint64 id = reminder("A01", c.fangshi, c.stored, "内容", true, "已回访");
        frmEditTx w;
        // The id is given before the dialog is shown, and the checks below expect the row to be
        // loaded by then.
        w.SetTxID(QString::number(id));
        w.show();
        EXPECT_EQ(w.windowTitle(), "修改提醒事件");
        EXPECT_EQ(w.lblIDName->text(), "会员卡号：A01      会员姓名：李四");
        EXPECT_EQ(w.txtCon->text(), "内容");
        EXPECT_TRUE(w.OpLx[1]->isChecked());
        EXPECT_EQ(w.txtJieguo->text(), "已回访");
        EXPECT_EQ(w.due->comFangshi->currentIndex(), c.fangshi);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(w.due->frameX[i]->isVisible(), i == c.fangshi);
        if (c.fangshi == 3) {
            const QString s = c.stored;
            // For 02-09 the month is the first two characters and the day what follows the dash,
            // both shown with their zero.
            EXPECT_EQ(w.due->comMon->currentText(), s.left(2));
            EXPECT_EQ(w.due->comMonDay->currentText(), s.mid(3));
        }
        w.cmdOK->click();
        EXPECT_EQ(w.result(), QDialog::Accepted) << c.stored;
        EXPECT_EQ(column(id, "shijian"), QString(c.savedBack)) << c.stored;
        EXPECT_EQ(column(id, "con") + column(id, "zhuangtai") + column(id, "jieguo"),
                  "内容1已回访");
    }
    // A successful edit closes without a message, unlike a successful add.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(TxDialogs, EditChangesModeContactAndResultButNeverTheMember) {
    // No member has this card, so the reminder must stay editable without one.
    const qint64 id = reminder("GONE", 3, "02-09");
    frmEditTx w;
    w.SetTxID(QString::number(id));
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.lblIDName->text(), kNoMember);  // the card is gone
    EXPECT_TRUE(w.OpLx[0]->isChecked());

    // A mode not loaded shows the controls as they were after loading.
    choose(w.due->comFangshi, 2);
    EXPECT_EQ(w.due->comDay->currentText(), "01");
    choose(w.due->comFangshi, 1);
    for (QCheckBox* c : w.due->chXq) EXPECT_FALSE(c->isChecked());

    w.txtCon->clear();
    w.cmdOK->click();
    EXPECT_EQ(prompts.last(), "内容不能为空！");
    EXPECT_EQ(QApplication::focusWidget(), w.txtCon);
    // The mode in the dialog is weekly by now, but the refused save left the stored one yearly.
    EXPECT_EQ(column(id, "fangshi"), "3");

    typeInto(w.txtCon, "改期");
    choose(w.due->comFangshi, 3);
    w.due->comMonDay->setEditText("30");
    w.due->comMon->setEditText("2");
    prompts.clear();
    w.cmdOK->click();
    EXPECT_EQ(prompts.last(), kNoDay);  // refused as the add dialog refuses it
    // The new content was valid, yet it is not stored either: a refused date stops the whole save.
    EXPECT_EQ(column(id, "con"), "回访");

    choose(w.due->comFangshi, 1);  // weekly, no day ticked
    w.OpLx[1]->setChecked(true);
    typeInto(w.txtJieguo, "电话已通知");
    prompts.clear();
    w.cmdOK->click();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The parts are the content 改期, mode 1, an empty shijian, the bar, then state 1 and the
    // result. The bar keeps the empty text between the two ones visible.
    EXPECT_EQ(column(id, "con") + column(id, "fangshi") + column(id, "shijian") + "|" +
                  column(id, "zhuangtai") + column(id, "jieguo"),
              "改期1|1电话已通知");
    // Saving keeps the administrator who wrote the row, although 店长 is logged in.
    EXPECT_EQ(column(id, "mberid") + column(id, "theadmin"), "GONEadmin");
}

}  // namespace
