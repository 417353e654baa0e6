#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QTest>

#include "../../bench/seeding.h"
#include "contact/dueeditor.h"
#include "contact/frmAddTx.h"
#include "contact/frmEditTx.h"
#include "contact/frmShowTx.h"
#include "contact/frmTx.h"
#include "platform/reportlist.h"
#include "txfixture.h"

namespace {

QStringList keys(const ReportList* l) {
    QStringList out;
    for (int r = 0; r < l->rowCount(); ++r) out << l->text(r, 0);
    return out;
}
QString key(qint64 id) {
    return QString::number(id);
}

using TxWindows = TxTest;

TEST_F(TxWindows, ManagementOpensOnTodayAndSearchesByCardAndContact) {
    member("0012", "李四", "13900000000");
    const qint64 a = reminder("0012", 1, "24", "周三回访", true, "已约");
    const qint64 b = reminder("1200", 0, "2024-01-30");  // yesterday; no such card
    const qint64 c = reminder("0012", 2, "31");
    const qint64 d = reminder("0021", 3, "05-01", "x", true);
    frmTx w;
    EXPECT_EQ(w.windowTitle(), "事件提醒管理");
    EXPECT_EQ(items(w.comLx), QStringList({"无限制", "未联系", "已联系"}));
    EXPECT_EQ(w.comLx->currentIndex(), 0);
    EXPECT_EQ(keys(w.lvTx), QStringList({key(c), key(a)}));
    EXPECT_EQ(w.lvTx->rowCells(1),
              QStringList({key(a), "0012", "李四", "已联系", "每周", "三五", "周三回访", "已约",
                           "admin", "1990-3-5", "13900000000", "a@b.cn", "东街1号", "常客"}));
    EXPECT_EQ(w.lvTx->text(0, 5), "31日");

    struct Case {
        const char* text;
        int state;
        QStringList found;
    } cases[] = {
        {"", 0, {key(d), key(c), key(b), key(a)}},
        {"", 1, {key(c), key(b)}},
        {"", 2, {key(d), key(a)}},
        {"12", 0, {key(c), key(b), key(a)}},
    };
    for (const Case& k : cases) {
        w.txtID->setText(k.text);
        w.comLx->setCurrentIndex(k.state);
        w.cmdFind->click();
        EXPECT_EQ(keys(w.lvTx), k.found) << k.text << k.state;
    }
    const int gone = w.lvTx->findRow(key(b));
    EXPECT_EQ(w.lvTx->rowCells(gone).mid(9), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(w.lvTx->text(gone, 2), "");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(TxWindows, AddEditAndDeleteRepeatTheLastQuery) {
    member("A01", "李四");
    const qint64 due = reminder("A01", 1, "2");
    frmTx w;
    ASSERT_EQ(keys(w.lvTx), QStringList({key(due)}));

    // A reminder added for next month does not join today's list.
    onModal([](QDialog* d) {
        auto* add = static_cast<frmAddTx*>(d);
        add->txtIDName->setText("A01");
        add->cmdFind->click();
        add->txtCon->setText("下月");
        add->due->Dt->setDate(QDate(2024, 2, 29));
        add->cmdAdd->click();
    });
    w.cmdAddTx->click();
    EXPECT_EQ(modalsSeen, std::vector<QString>({"frmAddTx"}));
    EXPECT_EQ(reminders(), 2);
    EXPECT_EQ(keys(w.lvTx), QStringList({key(due)}));

    w.comLx->setCurrentIndex(1);
    w.cmdFind->click();
    ASSERT_EQ(w.lvTx->rowCount(), 2);
    w.lvTx->selectRow(1);
    onModal([](QDialog* d) {
        auto* edit = static_cast<frmEditTx*>(d);
        EXPECT_EQ(edit->txtCon->text(), "回访");
        edit->txtCon->setText("已改");
        edit->cmdOK->click();
    });
    w.cmdEditTx->click();
    EXPECT_EQ(w.lvTx->selectedRow(), 1);  // the edited row is selected again
    EXPECT_EQ(w.lvTx->text(1, 6), "已改");

    // Marked contacted, it leaves the "未联系" list; the first row stays selected.
    onModal([](QDialog* d) {
        static_cast<frmEditTx*>(d)->OpLx[1]->setChecked(true);
        static_cast<frmEditTx*>(d)->cmdOK->click();
    });
    w.lvTx->selectRow(1);
    w.cmdEditTx->click();
    EXPECT_EQ(w.lvTx->rowCount(), 1);
    EXPECT_EQ(w.lvTx->selectedRow(), 0);

    // Deleting asks first, Yes being the default.
    prompts.answers = {false, true};
    w.cmdDelTx->click();
    EXPECT_EQ(reminders(), 2);
    EXPECT_EQ(prompts.last(), "您确实要删除选中提醒事件吗？");
    EXPECT_EQ(prompts.shown.back().title, "删除确认");
    EXPECT_TRUE(prompts.askDefaults.back());
    w.cmdDelTx->click();
    EXPECT_EQ(reminders(), 1);
    EXPECT_EQ(w.lvTx->rowCount(), 0);

    // With no row, edit, delete and a double click do nothing.
    w.cmdEditTx->click();
    w.cmdDelTx->click();
    QTest::mouseDClick(w.lvTx->viewport(), Qt::LeftButton);
    EXPECT_EQ(modalsSeen.size(), 3u);
    EXPECT_EQ(prompts.shown.size(), 3u);  // the add message and the two questions
}

// Both windows preset their box from tx without writing it; each click writes at once, and a
// missing row stays missing.
TEST_F(TxWindows, LoginBoxesWriteTheKeyOnlyWhenClicked) {
    for (const char* value : {"yes", "no", "other"}) {
        setTx(value);
        frmTx m;
        frmShowTx s;
        EXPECT_EQ(m.chShowTx->isChecked(), QString(value) == "yes");
        EXPECT_EQ(s.chShowTx->isChecked(), QString(value) == "yes");
        EXPECT_EQ(tx(), value);
    }
    frmTx m;
    m.chShowTx->click();
    EXPECT_EQ(tx(), "yes");
    frmShowTx s;
    EXPECT_EQ(s.chShowTx->text(), "每次登录时提示(&S)");
    s.chShowTx->click();
    EXPECT_EQ(tx(), "no");
    m.chShowTx->click();
    EXPECT_EQ(tx(), "no");

    ASSERT_TRUE(appdb::conn().exec("DELETE FROM sysinfo WHERE infokey = 'tx'"));
    frmTx m2;
    frmShowTx s2;
    EXPECT_FALSE(m2.chShowTx->isChecked());
    m2.chShowTx->click();
    s2.chShowTx->click();
    EXPECT_EQ(tx(), "<missing>");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(TxWindows, TodaysWindowListsWhatIsDueWithNameAndPhone) {
    clk::pin(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));  // a Tuesday
    {
        frmShowTx none;
        EXPECT_EQ(none.windowTitle(), "事件提醒");
        EXPECT_EQ(none.lblDate->text(), "今天是 2024年03月05日");
        EXPECT_FALSE(none.ShowTx());
        EXPECT_EQ(none.lvTx->rowCount(), 0);
    }
    member("A01", "李四", "13900000000");
    const qint64 a = reminder("A01", 2, "05", "月度回访", true, "已约");
    const qint64 b = reminder("X9", 1, "1");
    reminder("A01", 0, "2024-03-04");
    frmShowTx w;
    EXPECT_TRUE(w.ShowTx());
    EXPECT_EQ(keys(w.lvTx), QStringList({key(b), key(a)}));
    EXPECT_EQ(w.lvTx->rowCells(1), QStringList({key(a), "A01", "李四", "每月", "月度回访", "已联系",
                                                "已约", "13900000000"}));
    EXPECT_EQ(w.lvTx->rowCells(0),
              QStringList({key(b), "X9", "", "每周", "回访", "未联系", "", ""}));

    // Back from the management window the list is read again; it stays open when empty.
    onModal([](QDialog* d) {
        auto* m = static_cast<frmTx*>(d);
        while (m->lvTx->rowCount() > 0) {
            m->lvTx->selectRow(0);
            m->cmdDelTx->click();
        }
        m->cmdOK->click();
    });
    prompts.answers = {true, true};
    w.cmdSjgl->click();
    EXPECT_EQ(w.lvTx->rowCount(), 0);
    EXPECT_EQ(reminders(), 1);
}

// Thousands of reminders on a generated shop: both lists hold the rows of their whole query, each
// formatted as before, and today's window adds what is due to what it holds.
TEST_F(TxWindows, LongReminderListsAreTheirWholeQuery) {
    db::Database& d = appdb::conn();
    QString error;
    ASSERT_TRUE(seeding::fill(d, 500, 0, &error)) << error.toStdString();
    // Every mode, due today (Wednesday 31 January) or not, for members and for cards that are gone.
    ASSERT_TRUE(d.execScript(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 4000) "
        "INSERT INTO txtb (mberid, con, fangshi, shijian, zhuangtai, jieguo, theadmin) "
        "SELECT CASE WHEN i % 9 = 0 THEN 'X' || i ELSE printf('%08d', i % 600) END, "
        "'回访' || i, i % 4, "
        "CASE i % 4 WHEN 0 THEN CASE WHEN i % 3 = 0 THEN '2024-01-30' ELSE '2024-01-31' END "
        "WHEN 1 THEN CASE WHEN i % 3 = 0 THEN '13' ELSE '024' END "
        "WHEN 2 THEN CASE WHEN i % 3 = 0 THEN '30' ELSE '31' END "
        "ELSE CASE WHEN i % 3 = 0 THEN '02-29' ELSE '01-31' END END, "
        "i % 2, CASE WHEN i % 2 = 1 THEN '已约' ELSE '' END, 'admin' FROM n"));
    // A list read in steps, once whole.
    auto rows = [](ReportList* l) {
        for (int i = 0; i < 10000 && l->reading(); ++i) QApplication::processEvents();
        QStringList out;
        for (int r = 0; r < l->rowCount(); ++r) out << l->rowCells(r).join('|');
        return out;
    };
    auto whole = [&d](const reminderstore::ListQuery& q,
                      QStringList (*format)(const reminderstore::Listed&)) {
        const auto listed = wholeList(d, q);
        EXPECT_FALSE(listed.failed());
        QStringList out;
        for (const auto& l : listed.value_or({})) out << format(l).join('|');
        return out;
    };
    using Q = reminderstore::ListQuery;
    const auto due = whole(Q::dueOn(kToday), txListRow);
    ASSERT_GT(due.size(), 1000u);
    frmTx w;
    EXPECT_EQ(rows(w.lvTx), due);
    w.txtID->setText("1");
    w.comLx->setCurrentIndex(1);
    w.cmdFind->click();
    const auto found = whole(Q::search("1", Q::State::NotContacted), txListRow);
    ASSERT_GT(found.size(), 500u);
    EXPECT_EQ(rows(w.lvTx), found);
    const QString last = found.back().section('|', 0, 0);
    EXPECT_EQ(w.lvTx->findRow(last), static_cast<int>(found.size()) - 1);

    frmShowTx s;
    ASSERT_TRUE(s.ShowTx());
    EXPECT_LT(s.lvTx->rowCount(), 1000);  // the first page shows at once
    EXPECT_EQ(s.lvTx->selectedRow(), -1);
    auto today = whole(Q::dueOn(kToday), showTxRow);
    EXPECT_EQ(rows(s.lvTx), today);
    ASSERT_TRUE(s.ShowTx());
    today += QStringList(today);
    EXPECT_EQ(rows(s.lvTx), today);
    EXPECT_TRUE(prompts.shown.empty());
}

// A table that cannot be read is an error, never an empty list, and no edit opens on a reminder
// nobody saw.
TEST_F(TxWindows, AFailedReadIsShownAsAnError) {
    reminder("A01", 2, "31");
    frmTx w;
    ASSERT_EQ(w.lvTx->rowCount(), 1);
    ASSERT_TRUE(appdb::conn().execScript("ALTER TABLE txtb RENAME TO txtb_away;"));
    w.cmdEditTx->click();
    EXPECT_TRUE(modalsSeen.empty());
    frmShowTx s;
    EXPECT_FALSE(s.ShowTx());
    EXPECT_TRUE(s.readFailed());
    w.cmdFind->click();
    ASSERT_EQ(prompts.shown.size(), 3u);  // one for each read
    for (const Shown& m : prompts.shown) {
        EXPECT_EQ(m.icon, prompt::Icon::Critical);
        EXPECT_EQ(m.title, "错误提示");
    }
}

// The login box's setting that cannot be read is never taken for "off": the management window
// does not open, today's window says so once, and nothing is written.
TEST_F(TxWindows, AnUnreadableLoginSettingOpensNothingAndWritesNothing) {
    reminder("A01", 2, "31");
    const QString before = shopDump();
    OutsideLock lock;
    {
        frmTx m;
        EXPECT_FALSE(m.loaded());
        m.chShowTx->click();
    }
    expectOneDbError(prompts, "the management window");
    frmShowTx s;
    EXPECT_FALSE(s.ShowTx());
    EXPECT_TRUE(s.readFailed());
    expectOneDbError(prompts, "today's window");
    lock.release();
    EXPECT_EQ(shopDump(), before);
}

}  // namespace
