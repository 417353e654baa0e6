/*
 * Works three windows as an operator would: the recharge of a stored-value card, the recharge of a
 * count card and the conversion of a points card. A test prepares members and settings, opens a
 * window with SetID(), types an amount or answers the override box and clicks OK. It then checks
 * the rows written, the cells of the member list, the message and the receipt. The fixture notes
 * how many messages had been shown when something was printed or a cell rewritten, which gives the
 * order of these steps. For refusals, a snapshot before and after must be the same.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/session.h"
#include "members/frmJckCz.h"
#include "members/frmJfkToCzk.h"
#include "members/frmRecNow.h"
#include "memberfixture.h"
#include "platform/clock.h"
#include "platform/printer.h"

namespace {

using enum CardKind;

class RechargeTest : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        // The recharge records carry this time and the admin name set next, so both are fixed.
        clk::pin(QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30)));
        session().AdminName = "admin";
        // printed and messagesAtPrint grow together: entry 0 of the second is the number of
        // messages shown before the first receipt, so 0 means that printing came first.
        printer::setHook([this](const QStringList& lines) {
            printed.push_back(lines);
            messagesAtPrint.push_back(prompts.shown.size());
        });
        link.onCells = [this](const QString& id) { messagesAtCells[id] = prompts.shown.size(); };
        printer::setPdfOutput(pdfDir.filePath("receipt.pdf"));
    }
    void TearDown() override {
        // The hook captures this, so it has to go before the fixture does; the PDF path is reset
        // as well.
        printer::setHook({});
        printer::setPdfOutput(QString());
        MemberTest::TearDown();
    }
    // The override as the operator answers its input box.
    void override(RechargeDialog& dlg, const QString& answer) {
        // The answer is queued before the click, which runs the input box to its end. The box is
        // the message at the index noted beforehand; a refusal of the answer adds another one
        // behind it, which the caller finds as prompts.last().
        prompts.inputs = {answer};
        const size_t asked = prompts.shown.size();
        dlg.cmdEdit->click();
        // Stops here if no box came up, since the index below would be out of range.
        ASSERT_GT(prompts.shown.size(), asked);
        EXPECT_EQ(prompts.shown[asked].title, QString("修改实际充值金额"));
        EXPECT_EQ(prompts.shown[asked].text, QString("请输入要修改的实际充值金额："));
    }
    // The printed page's lines, blanks collapsed, empty lines dropped.
    QStringList pdfLines() {
        QProcess p;
        p.start("pdftotext", {"-layout", pdfDir.filePath("receipt.pdf"), "-"});
        EXPECT_TRUE(p.waitForFinished(10000));
        QStringList page = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        for (QString& l : page) l = l.simplified();
        page.removeAll(QString());
        return page;
    }
    static QStringList nonEmpty(QStringList lines) {
        lines.removeAll(QString());
        return lines;
    }
    // First column of the first row; no row gives an empty string.
    static QString row(const QString& sqlText) {
        db::Query q = appdb::conn().select(sqlText);
        return q.next() ? q.textAt(0) : QString();
    }
    // The member's money, points and uses, the records and the print keys.
    static QString snapshot() {
        // Joining with || gives NULL as soon as one part is NULL, and group_concat skips NULLs, so
        // without ifnull a member lacking a balance or uses would drop out of the snapshot
        // unnoticed. The print keys are included because a refused recharge must not remember the
        // print choice either.
        return row(
            "SELECT (SELECT group_concat(id || ':' || scr || ':' || ifnull(bal, '') || ':' "
            "|| ifnull(cishu, '') || ':' || tp || ':' || ifnull(fangshi, ''), ';') FROM "
            "mber) || '|' || (SELECT count(*) FROM rectb) || '|' || (SELECT count(*) FROM "
            "jckcztb) || '|' || (SELECT group_concat(keyvalue) FROM sysinfo WHERE infokey "
            "IN ('czkprint', 'jckprint'))");
    }

    QTemporaryDir pdfDir;
    std::vector<QStringList> printed;
    std::vector<size_t> messagesAtPrint;
    // Card number -> messages shown when its member-list cells were last rewritten.
    std::map<QString, size_t> messagesAtCells;
};

TEST_F(RechargeTest, StoredValueRechargeWritesOnceThenPrintsThenTells) {
    rules();
    // Recharges of stored-value cards earn points, one for 10 yuan credited, and the referrer gets
    // a third of them. For 100 yuan with 10% extra: 110 credited, 11 points, 7 + 11 = 18 for C01;
    // 11 / 3 is cut to 3, which takes R01 from 100 to 103.
    key("czkjf", "1");
    key("howm", "10");
    key("mberjfv", "3");
    key("shopname", "好运店");
    reload();
    member("R01", Jfk, 100);
    member("C01", Czk, 7, "李四", 50, "充值送一成");
    sql("UPDATE mber SET jieshaoren = 'R01' WHERE id = 'C01'");

    frmRecNow dlg;
    EXPECT_EQ(dlg.windowTitle(), QString("储值卡充值"));
    ASSERT_TRUE(dlg.SetID("C01"));
    dlg.show();
    EXPECT_EQ(dlg.lblID->text(), QString("会员卡号：C01"));
    EXPECT_EQ(dlg.lblName->text(), QString("会员姓名：李四"));
    EXPECT_EQ(dlg.lblYe->text(), QString("卡内余额：50元"));
    EXPECT_EQ(dlg.lblFamc->text(), QString("充值送一成"));
    EXPECT_EQ(dlg.lblSm->text(), QString("充值返现比例10%"));
    EXPECT_EQ(dlg.txtJe->selectedText(), QString("0"));
    EXPECT_FALSE(dlg.chPrint->isChecked());
    EXPECT_TRUE(dlg.cmdOK->isDefault());

    dlg.txtJe->setText("100");
    EXPECT_EQ(dlg.lblCzJe->text(), QString("110元"));
    dlg.chPrint->setChecked(true);
    dlg.cmdOK->click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // 50 + 110 = 160: the balance grows by the credited amount, not by the 100 paid.
    EXPECT_EQ(column("C01", "bal"), QString("160.0"));
    EXPECT_EQ(column("C01", "scr"), QString("18"));  // 110 credited at 10 yuan a point
    EXPECT_EQ(column("R01", "scr"), QString("103"));
    EXPECT_EQ(row("SELECT userid || '|' || qian || '|' || hou || '|' || createtime || '|' || "
                  "theadmin FROM rectb"),
              QString("C01|100.0|110.0|2024-02-29 10:20:30|admin"));
    EXPECT_EQ(keyValue("czkprint"), QString("yes"));
    // Only the changed cells are sent: points and balance for the member, points alone for the
    // referrer.
    EXPECT_EQ(link.cells["C01"], (std::map<int, QString>{{ColScr, "18"}, {ColBal, "160元"}}));
    EXPECT_EQ(link.cells["R01"], (std::map<int, QString>{{ColScr, "103"}}));
    // Both rows are rewritten before the message.
    EXPECT_EQ(messagesAtCells, (std::map<QString, size_t>{{"C01", 0}, {"R01", 0}}));

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Info);
    EXPECT_EQ(prompts.last(), QString("充值成功！卡号C01最新余额为160元。"));
    const QStringList receipt = {"好运店",
                                 "会员卡号：C01",
                                 "会员姓名：李四",
                                 "会员卡类型：储值卡",
                                 "本次实收金额：100元",
                                 "实际冲入金额：110元",
                                 "卡内余额：160元",
                                 "",
                                 "",
                                 ""};
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], receipt);
    EXPECT_EQ(messagesAtPrint[0], 0u);  // the receipt came before the message
    EXPECT_EQ(pdfLines(), nonEmpty(receipt));
}

// Another program holds the file: neither recharge opens on a card it cannot read, whether the
// member or its print choice fails.
TEST_F(RechargeTest, AnUnreadableCardOpensNoRecharge) {
    rules();
    member("C01", Czk, 7, "李四", 50, "充值送一成");
    member("J01", Jck, 0, "王五", 3, "洗车卡");
    {
        OutsideLock lock;
        frmRecNow czk;
        EXPECT_FALSE(czk.SetID("C01"));
        expectOneDbError(prompts, "stored-value");
        frmJckCz jck;
        EXPECT_FALSE(jck.SetID("J01"));
        expectOneDbError(prompts, "count card");
    }
    // The card reads, its print choice does not.
    sql("CREATE TEMP VIEW sysinfo AS SELECT 1 AS nothing");
    // SQLite looks up an unqualified name among temporary objects first, so the view hides the
    // real sysinfo. The member is still read, but the query for the print choice names a column
    // that the view lacks.
    frmRecNow czk;
    EXPECT_FALSE(czk.SetID("C01"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.last().contains("keyvalue")) << prompts.last().toStdString();
    // The temp. prefix makes sure the view is dropped and the table behind it left alone.
    sql("DROP VIEW temp.sysinfo");
}

TEST_F(RechargeTest, OverrideAndRefusalsOfTheStoredValueRecharge) {
    // 满百返五 is not a recharge scheme, so the amount typed is credited unchanged unless the operator
    // overrides it.
    member("C01", Czk, 0, "", 50, "满百返五");
    frmRecNow dlg;
    ASSERT_TRUE(dlg.SetID("C01"));
    dlg.show();
    EXPECT_EQ(dlg.lblName->text(), QString("会员姓名："));
    EXPECT_EQ(dlg.lblFamc->text(), QString("无优惠或非充值时优惠"));
    EXPECT_EQ(dlg.lblSm->text(), QString("当前会员无优惠或者不是针对充值时优惠的"));
    const QString before = snapshot();

    dlg.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("充值的金额不能为0元！"));
    EXPECT_EQ(dlg.txtJe->selectedText(), QString("0"));

    dlg.txtJe->setText("100");
    override(dlg, "120");
    EXPECT_EQ(dlg.lblCzJe->text(), QString("120元"));
    // An answer that is not a number: refused, the override stays.
    for (const char* refused : {"abc", "12元"}) {
        override(dlg, refused);
        EXPECT_EQ(prompts.last(), QString("实际充值金额必须是一个有效的数字！")) << refused;
        EXPECT_EQ(dlg.lblCzJe->text(), QString("120元"));
    }
    override(dlg, "  ");  // blank: kept
    EXPECT_EQ(dlg.lblCzJe->text(), QString("120元"));
    // The override decides here: 100 is still typed as paid, but 0 would be credited.
    override(dlg, "0");
    dlg.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("充值的金额不能为0元！"));
    // 400 nines exceed the range of a double, about 1.8e308. Setting the text also drops the
    // override of 0.
    dlg.txtJe->setText(QString(400, u'9'));  // pasted: beyond any amount
    dlg.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("金额超出允许的数值，无法完成此次充值。"));
    EXPECT_EQ(snapshot(), before);

    override(dlg, "120");
    dlg.txtJe->setText("101");  // a key after the override: recomputed
    EXPECT_EQ(dlg.lblCzJe->text(), QString("101元"));
    // The override goes in after the last key, so it holds: 101 is recorded as paid, 120 as
    // credited, and the balance is 50 + 120 = 170.
    override(dlg, "120");
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(column("C01", "bal"), QString("170.0"));
    EXPECT_EQ(row("SELECT qian || '|' || hou FROM rectb"), QString("101.0|120.0"));
    EXPECT_EQ(keyValue("czkprint"), QString("no"));
    EXPECT_TRUE(printed.empty());
}

TEST_F(RechargeTest, IntervalCashbackFollowsItsSwitch) {
    // up holds the lower bound and down the upper one. 300 falls in the first interval: 5% makes
    // 315. 2000 lies above both intervals and gets the rate of the highest, 10%, which makes 2200.
    sql("INSERT INTO recr (up, down, bl) VALUES (100, 499, 5), (500, 999, 10)");
    reload();
    member("C01", Czk, 0, "", 0, "*qujian*");
    frmRecNow on;
    ASSERT_TRUE(on.SetID("C01"));
    EXPECT_EQ(on.lblFamc->text(), QString("充值时按照金额区间返现"));
    EXPECT_EQ(on.lblSm->text(), QString("将按照设置的充值金额区间分段进行对应比例返现"));
    on.txtJe->setText("300");
    EXPECT_EQ(on.lblCzJe->text(), QString("315元"));
    on.txtJe->setText("2000");
    EXPECT_EQ(on.lblCzJe->text(), QString("2200元"));

    key("qujianfx", "no");
    reload();
    // The card keeps its scheme, but a window opened after the reload says it is disabled and
    // credits 300 for 300.
    frmRecNow off;
    ASSERT_TRUE(off.SetID("C01"));
    EXPECT_EQ(off.lblFamc->text(), QString("充值时按照金额区间返现"));
    EXPECT_EQ(off.lblSm->text(), QString("充值时按照金额区间返现优惠方式已被系统禁用"));
    off.txtJe->setText("300");
    EXPECT_EQ(off.lblCzJe->text(), QString("300元"));
}

// The recharge reads the card inside its transaction: a write made meanwhile is kept, a card gone
// or a failed write writes nothing, and a failed read is told once.
TEST_F(RechargeTest, RechargeWritesFromTheCardAsItIsNow) {
    // One point a yuan for the member and as many for the referrer, so 30 yuan mean 30 points for
    // both.
    key("czkjf", "1");
    key("howm", "1");
    key("mberjfv", "1");
    reload();
    member("R01", Jfk, 0);
    member("C01", Czk, 5, "", 50);
    sql("UPDATE mber SET jieshaoren = 'R01' WHERE id = 'C01'");
    frmRecNow dlg;
    ASSERT_TRUE(dlg.SetID("C01"));
    dlg.txtJe->setText("30");
    // The window was opened at 50 yuan and 5 points. The final 530 and 70 come from 500 + 30 and
    // 40 + 30; from the old values they would be 80 and 35.
    sql("UPDATE mber SET bal = 500, scr = 40 WHERE id = 'C01'");  // a sale meanwhile
    dlg.chPrint->setChecked(true);

    // The referrer's points would overflow: nothing at all is written.
    sql("UPDATE mber SET scr = 2147483640 WHERE id = 'R01'");
    // 2147483640 + 30 passes the 32-bit limit of 2147483647. The refusal covers the whole
    // recharge, although C01's own sums would fit.
    QString before = snapshot();
    dlg.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("积分超出允许的数值，无法完成此次充值。"));
    EXPECT_EQ(snapshot(), before);

    // A write that fails midway.
    sql("UPDATE mber SET scr = 0 WHERE id = 'R01';"
        "CREATE TRIGGER boom BEFORE INSERT ON rectb BEGIN SELECT RAISE(ABORT, 'boom'); END;");
    // The snapshot is taken again because the test has just changed R01, and the messages are
    // cleared so that one failure can be counted as one message.
    before = snapshot();
    prompts.clear();
    dlg.cmdOK->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompts.shown[0].title, QString("错误提示"));
    EXPECT_TRUE(prompts.last().contains("boom"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    sql("DROP TRIGGER boom");
    // The dialog kept its amount, so the same click now succeeds; of the three attempts this one
    // alone prints.
    dlg.cmdOK->click();
    EXPECT_EQ(column("C01", "bal"), QString("530.0"));
    EXPECT_EQ(column("C01", "scr"), QString("70"));
    EXPECT_EQ(column("R01", "scr"), QString("30"));
    EXPECT_EQ(prompts.last(), QString("充值成功！卡号C01最新余额为530元。"));
    EXPECT_EQ(printed.size(), 1u);

    // The card deleted while a dialog was open.
    frmRecNow gone;
    // The card is read when the window opens and again on OK; the second read finds it gone.
    ASSERT_TRUE(gone.SetID("C01"));
    gone.txtJe->setText("30");
    gone.chPrint->setChecked(true);
    sql("DELETE FROM mber WHERE id = 'C01'");
    before = snapshot();
    gone.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("卡号不存在！"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(printed.size(), 1u);

    // A failed read: told once, the dialog is not shown.
    sql("ALTER TABLE mber RENAME TO mber_away");
    prompts.clear();
    frmRecNow unreadable;
    EXPECT_FALSE(unreadable.SetID("R01"));
    frmJckCz unreadable2;
    EXPECT_FALSE(unreadable2.SetID("R01"));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
    EXPECT_TRUE(prompts.shown[0].text.contains("mber")) << prompts.shown[0].text.toStdString();
    sql("ALTER TABLE mber_away RENAME TO mber");
}

TEST_F(RechargeTest, CountCardRechargeByBlocksWithOverride) {
    rules();  // 洗车十次: 200 yuan for 10 uses
    // Points follow the amount paid, not the uses: 600 yuan at 10 a point give 60, so 3 + 60 = 63
    // for J01 and 60 / 5 = 12 for the referrer.
    key("jckjf", "1");
    key("howm", "10");
    key("mberjfv", "5");
    key("jckprint", "yes");
    reload();
    member("R01", Jfk, 0);
    member("J01", Jck, 3, "王五", 4, "洗车十次");
    sql("UPDATE mber SET jieshaoren = 'R01' WHERE id = 'J01'");

    frmJckCz dlg;
    EXPECT_EQ(dlg.windowTitle(), QString("计次卡充值"));
    ASSERT_TRUE(dlg.SetID("J01"));
    dlg.show();
    EXPECT_EQ(dlg.lblCishu->text(), QString("剩余次数：4次"));
    EXPECT_EQ(dlg.lblFamc->text(), QString("洗车十次"));
    EXPECT_EQ(dlg.lblSm->text(), QString("充值200元可消费10次"));
    EXPECT_EQ(dlg.lblCzCs->text(), QString("0次"));
    EXPECT_TRUE(dlg.chPrint->isChecked());
    EXPECT_TRUE(dlg.cmdOK->isEnabled());
    const QString before = snapshot();

    // Uses are sold in blocks of 200 yuan: 300 is not a multiple and is refused, 400 is two blocks
    // or 20 uses.
    dlg.txtJe->setText("300");
    EXPECT_EQ(dlg.lblCzCs->text(), QString("充值金额必须是200元的倍数"));
    dlg.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("充值金额必须是200元的倍数！"));
    EXPECT_EQ(dlg.txtJe->selectedText(), QString("300"));
    dlg.txtJe->setText("400");
    EXPECT_EQ(dlg.lblCzCs->text(), QString("20次"));

    for (const char* refused : {"abc", "3次"}) {
        override(dlg, refused);
        EXPECT_EQ(prompts.last(), QString("冲入次数必须是一个有效的数字！")) << refused;
        EXPECT_EQ(dlg.lblCzCs->text(), QString("20次"));
    }
    // The fraction of an override is dropped, not rounded: 12.9 gives 12.
    override(dlg, "12.9");
    EXPECT_EQ(dlg.lblCzCs->text(), QString("12次"));
    EXPECT_EQ(snapshot(), before);
    dlg.txtJe->setText("600");  // a key after the override: recomputed
    EXPECT_EQ(dlg.lblCzCs->text(), QString("30次"));
    prompts.clear();
    dlg.cmdOK->click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(column("J01", "cishu"), QString("34"));
    EXPECT_EQ(column("J01", "scr"), QString("63"));  // 600 paid at 10 yuan a point
    EXPECT_EQ(column("R01", "scr"), QString("12"));
    EXPECT_EQ(row("SELECT userid || '|' || yuan || '|' || cishu || '|' || createtime || '|' || "
                  "theadmin FROM jckcztb"),
              QString("J01|600.0|30|2024-02-29 10:20:30|admin"));
    EXPECT_EQ(link.cells["J01"], (std::map<int, QString>{{ColScr, "63"}, {ColCishu, "34"}}));
    EXPECT_EQ(link.cells["R01"], (std::map<int, QString>{{ColScr, "12"}}));
    // The member's row before the message, the referrer's after it.
    EXPECT_EQ(messagesAtCells, (std::map<QString, size_t>{{"J01", 0}, {"R01", 1}}));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last(), QString("充值成功！卡号J01最新剩余消费次数为34次。"));
    const QStringList receipt = {"会员卡号：J01",
                                 "会员姓名：王五",
                                 "会员卡类型：计次卡",
                                 "本次缴费金额：600元",
                                 "本次冲入次数：30次",
                                 "剩余次数：34次",
                                 "",
                                 "",
                                 ""};
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], receipt);
    // Here the receipt follows the message, the other way round from the stored-value recharge.
    EXPECT_EQ(messagesAtPrint[0], 1u);
    EXPECT_EQ(pdfLines(), nonEmpty(receipt));
    EXPECT_EQ(keyValue("jckprint"), QString("yes"));
}

TEST_F(RechargeTest, CountCardWithoutSchemeOrUsesIsNotRecharged) {
    rules();
    // Without a scheme the window still opens, but OK stays disabled as no price for the uses is
    // known.
    member("J01", Jck, 0, "", 4);
    frmJckCz none;
    ASSERT_TRUE(none.SetID("J01"));
    EXPECT_EQ(none.lblFamc->text(), QString("没有指定计次卡充值方案"));
    EXPECT_EQ(none.lblSm->text(), QString("当前会员没有指定计次卡充值方案，无法进行充值！"));
    EXPECT_TRUE(none.lblSm->styleSheet().contains("#ff0000"));
    EXPECT_FALSE(none.cmdOK->isEnabled());

    // A count card without a remaining-uses value, and one gone meanwhile: nothing written.
    member("J02", Jck, 0, "", 0, "洗车卡");
    sql("UPDATE mber SET cishu = NULL WHERE id = 'J02'");
    member("J03", Jck, 0, "", 4, "洗车卡");
    QString before = snapshot();
    frmJckCz noUses;
    // NULL uses are not 0 uses: the label shows no number, and OK is refused although 100 yuan
    // make two blocks of 50 and 4 uses.
    ASSERT_TRUE(noUses.SetID("J02"));
    EXPECT_EQ(noUses.lblCishu->text(), QString("剩余次数："));
    noUses.txtJe->setText("100");
    EXPECT_EQ(noUses.lblCzCs->text(), QString("4次"));
    noUses.chPrint->setChecked(true);
    noUses.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("当前会员卡没有剩余次数记录，无法进行充值！"));
    EXPECT_EQ(snapshot(), before);
    frmJckCz gone;
    ASSERT_TRUE(gone.SetID("J03"));
    gone.txtJe->setText("0.3");  // not a number of 50-yuan blocks
    EXPECT_EQ(gone.lblCzCs->text(), QString("充值金额必须是50元的倍数"));
    gone.txtJe->setText("50");
    gone.chPrint->setChecked(true);
    sql("DELETE FROM mber WHERE id = 'J03'");
    before = snapshot();
    gone.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("卡号不存在！"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(printed.empty());
}

// A negative override is a correction: it lowers the balance and the points granted at recharge
// (truncated toward zero, with a negative credited amount on the record), or the remaining uses;
// one that would take either below zero is refused and writes nothing. -1 uses stays the mark of
// an amount that is not a whole number of blocks.
TEST_F(RechargeTest, NegativeOverridesCorrectDownToZeroAndNoFurther) {
    rules();
    key("czkjf", "1");
    key("howm", "10");
    key("mberjfv", "2");
    reload();
    member("R01", Jfk, 100);
    member("C01", Czk, 20, "李四", 50);
    member("J01", Jck, 0, "王五", 4, "洗车十次");
    sql("UPDATE mber SET jieshaoren = 'R01' WHERE id IN ('C01', 'J01')");

    frmRecNow czk;
    // No amount is typed, so 0 is recorded as paid and the credited amount is the override alone.
    ASSERT_TRUE(czk.SetID("C01"));
    override(czk, "-50.01");
    EXPECT_EQ(czk.lblCzJe->text(), QString("-50.01元"));
    QString before = snapshot();
    czk.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("卡内余额不能小于0元，无法完成此次充值。"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_NE(czk.result(), QDialog::Accepted);
    // 50 - 25.5 = 24.5. Dropping the fraction cuts -2.55 to -2, where rounding down would take 3
    // points.
    override(czk, "-25.5");
    czk.cmdOK->click();
    EXPECT_EQ(czk.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.last(), QString("充值成功！卡号C01最新余额为24.5元。"));
    EXPECT_EQ(column("C01", "bal"), QString("24.5"));
    EXPECT_EQ(column("C01", "scr"), QString("18"));  // -2.55 points: -2
    EXPECT_EQ(column("R01", "scr"), QString("99"));  // -2 / 2
    EXPECT_EQ(row("SELECT qian || '|' || hou FROM rectb"), QString("0.0|-25.5"));
    // The first window is done after its OK, so a new one reads the card at 24.5. Reaching exactly
    // 0 is allowed.
    frmRecNow toZero;
    ASSERT_TRUE(toZero.SetID("C01"));
    override(toZero, "-24.5");
    toZero.cmdOK->click();
    EXPECT_EQ(column("C01", "bal"), QString("0.0"));

    frmJckCz jck;
    ASSERT_TRUE(jck.SetID("J01"));
    // 4 - 1 would leave 3 uses, but -1 is also what an uneven amount yields, so the refusal speaks
    // of multiples of 200.
    override(jck, "-1");
    EXPECT_EQ(jck.lblCzCs->text(), QString("-1次"));
    before = snapshot();
    jck.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("充值金额必须是200元的倍数！"));
    override(jck, "-5");
    jck.cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("剩余次数不能小于0次，无法完成此次充值。"));
    EXPECT_EQ(snapshot(), before);
    override(jck, "-3.7");
    EXPECT_EQ(jck.lblCzCs->text(), QString("-3次"));
    jck.cmdOK->click();
    EXPECT_EQ(jck.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.last(), QString("充值成功！卡号J01最新剩余消费次数为1次。"));
    EXPECT_EQ(column("J01", "cishu"), QString("1"));
    EXPECT_EQ(row("SELECT yuan || '|' || cishu FROM jckcztb"), QString("0.0|-3"));
}

// Through the window, a correction leaves the balance in cents in the message, the label, the
// member list and the card; one a cent too far is refused and writes nothing.
TEST_F(RechargeTest, CorrectionsLeaveTheBalanceInCents) {
    // Binary fractions are the point here. 0.1 + 0.2 is stored as slightly more than 0.3, so
    // taking 0.3 away leaves about 5.6e-17, which must become 0 on the card and on the screen. 10
    // - 9.99 comes out just under 0.01 and must be 0.01.
    struct Case {
        const char* what;
        const char* bal;  // as SQL computes it, so 0.1 + 0.2 is stored as it adds up
        const char* correction;
        const char* shown;   // "" when refused
        const char* stored;  // the card's balance as SQLite writes it out
    } cases[] = {
        {"a cent left", "10", "-9.99", "0.01", "0.01"},
        {"0.3 - 0.3", "0.1 + 0.2", "-0.3", "0", "0.0"},
        {"down to 0", "24.5", "-24.5", "0", "0.0"},
        {"a cent below 0", "0.1 + 0.2", "-0.31", "", "0.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share the card number C01 and count the recharge records, so both tables are
        // emptied first.
        sql("DELETE FROM mber; DELETE FROM rectb");
        member("C01", Czk, 0, "李四");
        sql(QString("UPDATE mber SET bal = %1").arg(c.bal));
        link.cells.clear();
        prompts.clear();
        frmRecNow dlg;
        ASSERT_TRUE(dlg.SetID("C01"));
        override(dlg, c.correction);
        dlg.cmdOK->click();
        if (QString(c.shown).isEmpty()) {
            EXPECT_EQ(prompts.last(), QString("卡内余额不能小于0元，无法完成此次充值。"));
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(count("SELECT count(*) FROM rectb"), 0);
        } else {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(prompts.last(), QString("充值成功！卡号C01最新余额为%1元。").arg(c.shown));
            EXPECT_EQ(dlg.lblYe->text(), QString("卡内余额：%1元").arg(c.shown));
            EXPECT_EQ(link.cells["C01"][ColBal], QString("%1元").arg(c.shown));
            EXPECT_EQ(row("SELECT hou FROM rectb"), QString(c.correction));
        }
        // In the refused case the card keeps its raw sum, which SQLite writes out as 0.3.
        EXPECT_EQ(column("C01", "bal"), QString(c.stored));
    }
}

TEST_F(RechargeTest, PointsCardConversionKeepsPoints) {
    rules();
    member("A01", Jfk, 350, "张三");
    // The points card starts with neither balance nor scheme; the conversion must turn the NULL
    // balance into 0.
    sql("UPDATE mber SET bal = NULL, fangshi = NULL");
    frmJfkToCzk dlg;
    EXPECT_EQ(dlg.windowTitle(), QString("积分卡转换成储值卡"));
    dlg.SetID("A01");
    EXPECT_EQ(dlg.lblID->text(), QString("卡号：A01"));
    EXPECT_EQ(items(dlg.comFangshi), QStringList({"|充值时按照金额区间返现|", "|储值卡|满百返五|",
                                                  "|储值卡|满千返八十|", "|储值卡|充值送一成|"}));
    EXPECT_EQ(dlg.comFangshi->currentIndex(), 0);
    // Index 3 counts from 0 and is the fourth entry, 充值送一成.
    choose(dlg.comFangshi, 3);
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.last(), QString("转换成功！"));
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Info);
    // tp 1 is the stored-value card. The scheme is stored by its bare name, without the kind and
    // bars of the list entry, and the 350 points are kept.
    EXPECT_EQ(row("SELECT tp || '|' || fangshi || '|' || bal || '|' || scr FROM mber "
                  "WHERE id = 'A01'"),
              QString("1|充值送一成|0.0|350"));
    EXPECT_EQ(
        link.cells["A01"],
        (std::map<int, QString>{{ColKind, "储值卡"}, {ColScheme, "充值送一成"}, {ColBal, "0元"}}));

    // No scheme to offer: converted without one. Cancel changes nothing.
    key("qujianfx", "no");
    // The interval scheme is offered as long as its switch is on, so emptying the two tables alone
    // would leave one entry.
    sql("DELETE FROM xiaofeifanxian; DELETE FROM chongzhifanxian");
    reload();
    member("A02", Jfk, 1);
    member("A03", Jfk, 1);
    frmJfkToCzk empty;
    empty.SetID("A02");
    EXPECT_EQ(empty.comFangshi->count(), 0);
    empty.cmdOK->click();
    // An empty scheme, not NULL: a NULL part would make the joined value NULL and the bar would be
    // missing.
    EXPECT_EQ(row("SELECT tp || '|' || fangshi FROM mber WHERE id = 'A02'"), QString("1|"));
    EXPECT_EQ(link.cells["A02"][ColScheme], QString());
    frmJfkToCzk cancelled;
    cancelled.SetID("A03");
    cancelled.cmdCC->click();
    EXPECT_EQ(column("A03", "tp"), QString("0"));
}

}  // namespace
