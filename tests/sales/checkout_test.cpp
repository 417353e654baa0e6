#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "core/paths.h"
#include "core/sysinfo.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "sales/frmZl.h"
#include "salefixture.h"

#include <QDateEdit>
#include <QRadioButton>
#include <QTest>

namespace {

class CheckoutTest : public SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        clk::pin(QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30)));
        printer::setHook([this](const QStringList& lines) { printed.push_back(lines); });
        printer::setPdfOutput(pdfDir.filePath("receipt.pdf"));
    }
    void TearDown() override {
        printer::setHook({});
        printer::setPdfOutput(QString());
        SaleTest::TearDown();
    }
    // What the shop's state looks like, so a refused sale can be shown to change nothing.
    QString snapshot() {
        return dbValue(
            "SELECT (SELECT group_concat(id || ':' || scr || ':' || ifnull(bal, '') || ':' || "
            "ifnull(yushu, '') || ':' || ifnull(lastcon, ''), ';') FROM mber) || '|' || "
            "(SELECT group_concat(id || ':' || kc, ';') FROM sptb) || '|' || "
            "(SELECT count(*) FROM con) || '|' || (SELECT count(*) FROM xiangxi) || '|' || "
            "(SELECT keyvalue FROM sysinfo WHERE infokey = 'conprint')");
    }

    QTemporaryDir pdfDir;
    std::vector<QStringList> printed;
};

TEST_F(CheckoutTest, StoredValueSaleWritesEverythingAndPrints) {
    configure([](Settings& s) {
        s.txtShopName = "好运店";
        s.OpCzk = CzkJf::AtConsumption;
        s.lvMberlv = {{"无卡用户", 0, 0, 100}, {"普通", 0, 999, 95}};
        s.XffxList = {{"满百返五", 100, 5}};
        s.chMberjf = true;
        s.txtMberjf = "10";
    });
    addMember("R1", [](MemberRow& m) { m.scr = 10; });
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.bal = 100;
        m.fangshi = "满百返五";
        m.yushu = 30;
        m.jieshaoren = "R1";
    });
    addGoods("A", "可乐", 10, 5, 0, -1, 6);
    addGoods("B", "薯片", 3.3, 10, 0, 3, 2);
    show("S1", CardKind::Czk);
    open();
    sell("A", "3");
    sell("B", "2");
    EXPECT_EQ(dlg->txtYuan->text(), QString("34.76"));
    dlg->Dt->setDate(QDate(2024, 2, 28));  // dated back: the record keeps that day
    dlg->txtPs->setText("备注");
    dlg->chPrint->setChecked(true);
    dlg->cmdOK->click();

    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(main.refreshed, 1);
    // 34.76 less the special line's 6.26 earns 5 points at 5 yuan a point, plus 3 × 2 special.
    EXPECT_EQ(member("scr", "S1"), QString("11"));
    EXPECT_DOUBLE_EQ(member("bal", "S1").toDouble(), 100 - 34.76);
    EXPECT_DOUBLE_EQ(member("yushu", "S1").toDouble(), 30 + 34.76);  // no full step yet
    EXPECT_EQ(member("lastcon", "S1"), QString("2024-02-29 10:20:30"));
    EXPECT_EQ(member("scr", "R1"), QString("11"));  // one point per 10 of the sale's 11
    EXPECT_EQ(dbValue("SELECT userid || '|' || contp || '|' || xiaofei || '|' || conscr || '|' || "
                      "czkzf || '|' || ps || '|' || createtime || '|' || theadmin FROM con"),
              QString("S1|1|34.76|11|34.76|备注|2024-02-28 10:20:30|admin"));
    EXPECT_EQ(dbValue("SELECT group_concat(conid || ',' || spid || ',' || danjia || ',' || "
                      "shuliang || ',' || heji || ',' || jhj || ',' || theadmin || ',' || "
                      "createtime, ';') FROM xiangxi"),
              QString("1,A,9.5,3.0,28.5,6.0,admin,2024-02-29 10:20:30;"
                      "1,B,3.13,2.0,6.26,2.0,admin,2024-02-29 10:20:30"));
    EXPECT_EQ(dbValue("SELECT group_concat(id || ':' || kc, ';') FROM sptb"),
              QString("A:2.0;B:8.0"));
    EXPECT_EQ(sysinfo::read(appdb::conn(), "conprint"), QString("yes"));

    const QStringList receipt = {"好运店",
                                 "会员卡号：S1",
                                 "会员姓名：张三",
                                 "会员卡类型：储值卡",
                                 "卡内余额：65.24元",
                                 "-----------消费详情-----------",
                                 "名称    单价     数量   总计",
                                 "可乐    9.5      3      28.5     ",
                                 "薯片    3.13     2      6.26     ",
                                 "------------------------------",
                                 "本次消费金额：34.76元",
                                 "本次消费时间：2024-02-28 10:20:30",
                                 "",
                                 "",
                                 ""};
    // The lines painted, padding included, exactly; and the page carries them all in order (the
    // text extractor measures Chinese glyphs by width, so it reads blanks by width too).
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], receipt);
    QProcess p;
    p.start("pdftotext", {"-layout", pdfDir.filePath("receipt.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished(10000));
    QStringList page = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    for (QString& l : page) l = l.simplified();
    page.removeAll(QString());
    QStringList want;
    for (const QString& l : receipt)
        if (!l.simplified().isEmpty()) want << l.simplified();
    EXPECT_EQ(page, want);
}

TEST_F(CheckoutTest, ShortBalanceAsksAndNoKeepsTheSaleOpen) {
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.bal = 50;
    });
    show("S1", CardKind::Czk);
    open();
    dlg->txtYuan->setText("80.3");
    const QString before = snapshot();
    prompts.answers = {false};
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("储值卡余额不足，是否使用储值卡余额和现金结合付款的方式？\n"
                                      "储值卡余额付款：50元\n现金付款：30.3元"));
    EXPECT_TRUE(prompts.askDefaults.back());
    EXPECT_EQ(snapshot(), before);
    EXPECT_NE(dlg->result(), QDialog::Accepted);

    prompts.answers = {true};
    dlg->cmdOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(member("bal", "S1"), QString("0.0"));
    EXPECT_EQ(dbValue("SELECT xiaofei || '|' || czkzf FROM con"), QString("80.3|50.0"));
    EXPECT_EQ(sysinfo::read(appdb::conn(), "conprint"), QString("no"));
    EXPECT_TRUE(printed.empty());
}

TEST_F(CheckoutTest, PaymentDialogRefusesACardPartBeyondBalanceOrDue) {
    configure([](Settings& s) { s.chZlck = true; });
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.bal = 50;
    });
    show("S1", CardKind::Czk);
    open();
    dlg->txtYuan->setText("80");
    onModal([this](QDialog* d) {
        auto* zl = static_cast<frmZl*>(d);
        EXPECT_EQ(zl->windowTitle(), QString("消费找零"));
        EXPECT_EQ(zl->lblYsje->text(), QString("80元"));
        EXPECT_FALSE(zl->OpFangshi[1]->isEnabled());
        EXPECT_TRUE(zl->OpFangshi[2]->isChecked());
        EXPECT_EQ(zl->txtCzkfk->text(), QString("50"));
        EXPECT_EQ(zl->txtXjfk->text(), QString("30"));
        EXPECT_EQ(zl->lblZlje->text(), QString("0元"));
        zl->txtCzkfk->setText("60");  // more than the balance
        zl->cmdOK->click();
        EXPECT_EQ(prompts.last(), QString("储值卡支付金额不能超过卡内余额和应收金额！"));
        EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Warning);
        EXPECT_EQ(zl->txtCzkfk->selectedText(), QString("60"));
        EXPECT_TRUE(zl->isVisible());
        zl->txtCzkfk->setText("40");
        zl->txtXjfk->setText("50");
        EXPECT_EQ(zl->lblZlje->text(), QString("10元"));
        zl->cmdOK->click();
    });
    dlg->cmdOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(member("bal", "S1"), QString("10.0"));
    EXPECT_EQ(dbValue("SELECT czkzf FROM con"), QString("40.0"));

    // A card part above the amount due would hand stored value out as change.
    addMember("S2", [](MemberRow& m) {
        m.tp = 1;
        m.bal = 500;
    });
    show("S2", CardKind::Czk);
    open();
    dlg->txtYuan->setText("85.5");
    onModal([this](QDialog* d) {
        auto* zl = static_cast<frmZl*>(d);
        EXPECT_TRUE(zl->OpFangshi[1]->isChecked());
        EXPECT_EQ(zl->txtCzkfk->text(), QString("85.5"));
        QApplication::setActiveWindow(zl);
        EXPECT_EQ(QApplication::focusWidget(), zl->txtCzkfk);
        EXPECT_FALSE(zl->txtXjfk->isEnabled());
        zl->txtCzkfk->setText("100");
        EXPECT_EQ(zl->lblZlje->text(), QString("14.5元"));
        zl->cmdOK->click();
        EXPECT_EQ(prompts.last(), QString("储值卡支付金额不能超过卡内余额和应收金额！"));
        zl->cmdCC->click();  // closed without OK: the sale stops
    });
    const QString before = snapshot();
    dlg->cmdOK->click();
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(snapshot(), before);
}

// At the till the payment is typed and confirmed with Enter: Enter in either box runs OK's checks
// and confirms once.
TEST_F(CheckoutTest, EnterInThePaymentDialogConfirmsOnceAfterItsChecks) {
    configure([](Settings& s) { s.chZlck = true; });
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.bal = 50;
    });
    show("S1", CardKind::Czk);
    open();
    dlg->txtYuan->setText("80");
    int confirmed = 0;
    onModal([this, &confirmed](QDialog* d) {
        auto* zl = static_cast<frmZl*>(d);
        QObject::connect(zl, &QDialog::accepted, [&confirmed] { ++confirmed; });
        // The cash preset is selected, so the cash handed over replaces it.
        EXPECT_EQ(zl->txtXjfk->selectedText(), QString("30"));
        zl->txtCzkfk->setText("60");  // more than the balance
        QTest::keyClick(zl->txtCzkfk, Qt::Key_Return);
        EXPECT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last(), QString("储值卡支付金额不能超过卡内余额和应收金额！"));
        EXPECT_TRUE(zl->isVisible());
        EXPECT_FALSE(zl->IsOK);
        zl->txtCzkfk->setText("40");
        zl->txtXjfk->selectAll();
        QTest::keyClicks(zl->txtXjfk, "50");
        EXPECT_EQ(zl->lblZlje->text(), QString("10元"));
        QTest::keyClick(zl->txtXjfk, Qt::Key_Enter);
        EXPECT_TRUE(zl->IsOK);
        EXPECT_FALSE(zl->isVisible());
    });
    dlg->cmdOK->click();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dbValue("SELECT count(*) || '|' || czkzf FROM con"), QString("1|40.0"));
    EXPECT_EQ(member("bal", "S1"), QString("10.0"));
}

TEST_F(CheckoutTest, PointsCardPaysCashInThePaymentDialog) {
    configure([](Settings& s) {
        s.chZlck = true;
        s.txtYuan = "10";
    });
    addMember("P1", [](MemberRow& m) { m.bal = 7; });
    show("P1", CardKind::Jfk);
    open();
    dlg->txtYuan->setText("95");
    onModal([](QDialog* d) {
        auto* zl = static_cast<frmZl*>(d);
        EXPECT_TRUE(zl->OpFangshi[0]->isChecked());
        EXPECT_FALSE(zl->OpFangshi[1]->isEnabled());
        EXPECT_FALSE(zl->OpFangshi[2]->isEnabled());
        EXPECT_FALSE(zl->txtCzkfk->isEnabled());
        EXPECT_EQ(zl->txtXjfk->selectedText(), QString("95"));
        QApplication::setActiveWindow(zl);
        EXPECT_EQ(QApplication::focusWidget(), zl->txtXjfk);
        zl->txtXjfk->setText("100");
        EXPECT_EQ(zl->lblZlje->text(), QString("5元"));
        zl->cmdOK->click();
    });
    dlg->cmdOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dbValue("SELECT scr || '|' || bal FROM mber WHERE id = 'P1'"), QString("9|7.0"));
    EXPECT_EQ(dbValue("SELECT contp || '|' || conscr || '|' || czkzf FROM con"),
              QString("0|9|0.0"));
}

TEST_F(CheckoutTest, SpendingBeforeThisSaleCountsTowardThePointsThreshold) {
    configure([](Settings& s) {
        s.txtYuan = "10";
        s.txtStartJf = "500";
    });
    addMember("P1", [](MemberRow& m) { m.allcon = 600; });
    show("P1", CardKind::Jfk);
    open();
    dlg->txtYuan->setText("95");
    dlg->cmdOK->click();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(member("scr", "P1"), QString("9"));
}

// The list shows a picked quantity to 15 digits; the sale writes the quantity picked, and the
// stock falls by it.
TEST_F(CheckoutTest, TheSaleWritesItsLinesAsPricedNotAsTheListShowsThem) {
    addMember("P1");
    addGoods("A01", "可乐", 10, 100);
    addGoods("A02", "雪碧", 10, 100);
    show("P1", CardKind::Jfk);
    open();
    search("A0");
    dlg->lvSel->selectRow(0);
    dlg->txtSelNum->setText("3.333333333333333333");
    dlg->cmdSelOK->click();
    const double qty = 3.333333333333333333;
    ASSERT_EQ(dlg->lvSp->text(0, 4), QString("3.33333333333333"));
    ASSERT_NE(dlg->lvSp->text(0, 4).toDouble(), qty);
    dlg->cmdOK->click();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dbValue("SELECT shuliang = ? AND heji = 33.33 FROM xiangxi", qty), QString("1"));
    EXPECT_EQ(dbValue("SELECT kc = 100 - ? FROM sptb WHERE id = 'A01'", qty), QString("1"));
}

TEST_F(CheckoutTest, WalkInSaleResetsItsRowAndEarnsNothing) {
    ASSERT_TRUE(appdb::conn().execScript(
        "UPDATE mber SET scr = 5, bal = 12, yushu = 3, autoup = 1 WHERE id = '0000'"));
    addGoods("A", "可乐", 3, 10);
    show("0000", CardKind::Jfk);
    open();
    EXPECT_EQ(dlg->lblZkCs->text(), QString("当前会员折扣：100%"));
    sell("A", "2");
    dlg->chPrint->setChecked(true);
    dlg->cmdOK->click();
    EXPECT_EQ(dbValue("SELECT scr || '|' || bal || '|' || yushu || '|' || lastcon FROM mber "
                      "WHERE id = '0000'"),
              QString("0|0.0|0.0|2024-02-29 10:20:30"));
    EXPECT_EQ(dbValue("SELECT userid || '|' || xiaofei || '|' || conscr FROM con"),
              QString("0000|6.0|0"));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].mid(2, 3),
              QStringList({"会员卡类型：积分卡", "本次获得积分：0", "总积分：0"}));
}

// Every refusal stops before the first write.
TEST_F(CheckoutTest, RefusedSalesWriteNothing) {
    configure([](Settings& s) { s.chKcweiling = false; });
    addMember("P1", [](MemberRow& m) { m.scr = 2147483000; });
    addGoods("A", "可乐", 3, 4);
    addGoods("T", "特价", 1, 10, 0, 1000);
    show("P1", CardKind::Jfk);
    open();
    const QString before = snapshot();

    dlg->txtYuan->setText("");
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("消费金额不能为空！"));
    dlg->txtYuan->setText(QString(400, u'9'));  // pasted: no amount holds it
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("金额或数量超出允许的数值，无法完成此次消费。"));
    EXPECT_EQ(snapshot(), before);

    sell("A", "2");
    sell("A", "3");  // the same goods twice: 5 against a stock of 4
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(),
              QString("商品[A|可乐]库存不足！\n根据系统设置库存不足无法进行消费。"));
    EXPECT_EQ(snapshot(), before);

    dlg->lvSp->selectRow(1);
    prompts.answers = {true};
    dlg->cmdDelSp->click();
    sell("T", "1");  // 1000 special points overflow the member's points
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("积分超出允许的数值，无法完成此次消费。"));
    EXPECT_EQ(snapshot(), before);

    // A write that fails midway leaves member, stock and records as they were.
    ASSERT_TRUE(appdb::conn().execScript(
        "UPDATE mber SET scr = 0 WHERE id = 'P1';"
        "CREATE TRIGGER boom BEFORE INSERT ON xiangxi BEGIN SELECT RAISE(ABORT, 'boom'); END;"));
    const QString ready = snapshot();
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.shown.back().title, QString("错误提示"));
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Critical);
    EXPECT_TRUE(prompts.last().contains("boom"));
    EXPECT_EQ(snapshot(), ready);
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(main.refreshed, 0);
    EXPECT_TRUE(printed.empty());

    // The card deleted while the dialog was open: nothing is sold to nobody.
    ASSERT_TRUE(appdb::conn().execScript("DROP TRIGGER boom; DELETE FROM mber WHERE id = 'P1';"));
    const QString gone = snapshot();
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("卡号不存在！"));
    EXPECT_EQ(snapshot(), gone);
}

// Another program writes the card while the payment dialog is open: the sale applies to the card
// as the commit finds it, and what the other program wrote stays.
TEST_F(CheckoutTest, TheSaleAppliesToTheCardAsTheCommitFindsIt) {
    configure([](Settings& s) {
        s.chZlck = true;
        s.OpCzk = CzkJf::AtConsumption;
        s.XffxList = {{"满百返五", 100, 5}};
    });
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.bal = 100;
        m.scr = 10;
        m.fangshi = "满百返五";
        m.yushu = 90;
    });
    addGoods("A", "可乐", 10, 50);
    show("S1", CardKind::Czk);
    db::Database other;
    ASSERT_TRUE(other.open(paths::dbFile(), appdb::key()));
    struct Case {
        const char* meanwhile;  // what the other program writes while the payment dialog is open
        const char* card;       // the card part typed
        bool sold;
        const char* after;  // scr|bal|yushu of the card, kc of the goods
    } cases[] = {
        // 30 from the balance; the 20 and 7 points written meanwhile stay: 120 - 30 + 5 cashback.
        {"UPDATE mber SET bal = bal + 20, scr = scr + 7 WHERE id = 'S1'", "30", true,
         "23|95.0|20.0|47.0"},
        // Another sale took stock meanwhile: the stock is lowered from what it is now.
        {"UPDATE sptb SET kc = kc - 40 WHERE id = 'A'", "30", true, "29|65.0|50.0|4.0"},
        // The balance fell below the part settled: refused, nothing written.
        {"UPDATE mber SET bal = 12 WHERE id = 'S1'", "30", false, "29|12.0|50.0|4.0"},
    };
    for (const Case& c : cases) {
        open();
        sell("A", "3");
        onModal([&](QDialog* d) {
            ASSERT_TRUE(succeeded(other.execScript(c.meanwhile)));
            auto* zl = static_cast<frmZl*>(d);
            zl->txtCzkfk->setText(c.card);
            zl->txtXjfk->setText("0");
            zl->cmdOK->click();
        });
        prompts.clear();
        dlg->cmdOK->click();
        EXPECT_EQ(dlg->result() == QDialog::Accepted, c.sold) << c.meanwhile;
        if (!c.sold) {
            EXPECT_EQ(prompts.last(),
                      QString("会员卡余额已经变化，不足以按所选方式付款，请重新收费。"));
        }
        EXPECT_EQ(dbValue("SELECT scr || '|' || bal || '|' || yushu || '|' || "
                          "(SELECT kc FROM sptb WHERE id = 'A') FROM mber WHERE id = 'S1'")
                      .toStdString(),
                  c.after)
            << c.meanwhile;
    }
    EXPECT_EQ(dbValue("SELECT group_concat(czkzf, ';') FROM con"), QString("30.0;30.0"));
}

// Another program holds the file: every read and write of the sale fails. Each operation shows
// the database's own error once, as a system error, and writes nothing.
TEST_F(CheckoutTest, UnderAnOutsideLockEachStepShowsTheDatabaseErrorOnce) {
    configure([](Settings& s) { s.chKcweiling = false; });
    addMember("P1", [](MemberRow& m) { m.scr = 3; });
    addGoods("A", "可乐", 3, 40);
    show("P1", CardKind::Jfk);
    open();
    sell("A", "2");
    const QString before = snapshot();
    {
        OutsideLock lock;
        prompts.clear();
        search("A");  // never "商品不存在！"
        expectOneDbError(prompts, "search");
        dlg->cmdOK->click();  // never "卡号不存在！"
        expectOneDbError(prompts, "checkout");
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        frmAECon another;  // the dialog opened meanwhile does not open
        EXPECT_FALSE(another.Loaded);
        expectOneDbError(prompts, "open");
    }
    {
        OutsideLock lock(false);  // reads pass, the sale's write cannot start
        dlg->cmdOK->click();
        expectOneDbError(prompts, "write");
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(main.refreshed, 0);
    dlg->cmdOK->click();  // once the other program is done, the sale goes through
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

}  // namespace
