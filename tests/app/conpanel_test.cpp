#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <sqlcipher/sqlite3.h>

#include "app/conpanel.h"
#include "app/frmMain.h"
#include "core/password.h"
#include "core/session.h"
#include "members/frmPwd.h"
#include "platform/clock.h"
#include "platform/reportlist.h"
#include "sales/frmAECon.h"
#include "sales/frmJckXf.h"
#include "support/shopdata.h"
#include "mainfixture.h"
#include "support/testenv.h"

namespace {

class ConPanelTest : public ShopTest {
protected:
    frmMain* open(const QString& per = "1111111111") {
        w = openMain(per);
        w->mnuAddCon->trigger();
        return w;
    }
    ConPanel* con() const { return w->con; }
    void find(const QString& text) {
        con()->txtChaID->setText(text);
        QTest::keyClick(con()->txtChaID, Qt::Key_Return);
    }
    static void addRecord(const QString& id, int tp, double xiaofei, const QString& at) {
        ASSERT_TRUE(appdb::conn().exec(
            "INSERT INTO con (userid, contp, xiaofei, conscr, ps, createtime, theadmin) "
            "VALUES (?, ?, ?, 1, '', ?, 'admin')",
            id, tp, xiaofei, at));
    }
    QStringList column(const ReportList* list, int col) const {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r) out << list->text(r, col);
        return out;
    }

    frmMain* w = nullptr;
};

TEST_F(ConPanelTest, ShowsEachCardKindAndKeepsItsTotal) {
    configure([](Settings& s) { s.lvMberlv = {{"无卡用户", 0, 0, 100}, {"银卡", 0, 999, 95}}; });
    addMember("C1", [](MemberRow& m) {
        m.tp = 2;
        m.cishu = 7;
        m.scr = 5000;
    });
    addRecord("C1", 2, 3, "2024-01-02 10:00:00");
    addRecord("C1", 2, 2, "2024-03-02 10:00:00");
    addMember("P1", [](MemberRow& m) { m.scr = 20; });
    ASSERT_TRUE(appdb::conn().execScript(
        "UPDATE mber SET zjlx = '身份证', zjhm = '', tel = NULL, sex = NULL WHERE id = 'P1';"
        "UPDATE mber SET zjlx = '学生证', zjhm = 'X9', bday = '1990-05-06 00:00:00', sex = 0 "
        "WHERE id = 'C1'"));
    open();

    find("C1");
    EXPECT_EQ(w->NowMber(), QString("C1"));
    EXPECT_EQ(w->NowMberTp(), CardKind::Jck);
    EXPECT_EQ(con()->lblTp->text(), QString("会员卡类型：计次卡"));
    EXPECT_EQ(con()->lblYe->text(), QString("剩余次数：7次"));
    EXPECT_EQ(con()->lblLv->text(), QString("会员等级：银卡"));  // above every level: the top one
    EXPECT_EQ(con()->lblZjhm->text(), QString("证件号码：X9"));
    EXPECT_FALSE(con()->lblZjhm->isHidden());
    EXPECT_EQ(con()->lblBday->text(),
              QString("会员生日：1990-5-6"));  // as the member list shows it
    EXPECT_EQ(con()->lblSex->text(), QString("会员性别：未知"));
    EXPECT_EQ(con()->lvInfo->model()->headerData(1, Qt::Horizontal).toString(),
              QString("消费次数"));
    EXPECT_EQ(column(con()->lvInfo, 1), QStringList({"2次", "3次"}));  // newest first
    EXPECT_EQ(con()->lblXfcs->text(), QString("累计消费次数：2"));
    EXPECT_EQ(con()->lblXfje->text(), QString("累计计次消费：5次"));
    EXPECT_EQ(dbValue("SELECT allcon FROM mber WHERE id = 'C1'"), QString("5.0"));
    EXPECT_EQ(w->PanelCaption(PanelLabel::Xfcs), QString("累计消费次数：2"));
    EXPECT_TRUE(con()->cmdNewCon->isEnabled());
    EXPECT_TRUE(w->mnuAddMXF->isEnabled());

    find("P1");
    EXPECT_EQ(con()->lblYe->text(), QString("卡内余额：无"));
    EXPECT_EQ(con()->lblTel->text(), QString("手机号码："));
    EXPECT_EQ(con()->lblSex->text(), QString("会员性别："));  // not recorded at all
    EXPECT_TRUE(con()->lblZjlx->isHidden());
    EXPECT_TRUE(con()->lblZjhm->isHidden());
    EXPECT_EQ(con()->lvInfo->model()->headerData(1, Qt::Horizontal).toString(),
              QString("消费金额"));
    EXPECT_EQ(con()->lblXfcs->text(), QString("累计消费次数：0"));
    EXPECT_EQ(con()->lblXfje->text(), QString("累计消费金额：0元"));
    EXPECT_EQ(dbValue("SELECT allcon FROM mber WHERE id = 'P1'"), QString("0.0"));
    EXPECT_TRUE(con()->cmdNewCon->isEnabled());
    EXPECT_TRUE(w->mnuAddMXF->isEnabled());

    find("0000");
    EXPECT_EQ(con()->lblLv->text(), QString("会员等级：无卡用户"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ConPanelTest, RecordsShowTheirGoodsLinesWhileTheGoodsExist) {
    addMember("P1");
    addGoods("A", "可乐", 3, 10);
    addRecord("P1", 0, 6, "2024-01-02 10:00:00");
    addRecord("P1", 0, 9, "2024-03-02 10:00:00");
    ASSERT_TRUE(appdb::conn().execScript(
        "INSERT INTO xiangxi (conid, spid, danjia, shuliang, heji, jhj, theadmin, createtime) "
        "VALUES (1, 'A', 3, 2, 6, 1, 'admin', '2024-01-02 10:00:00'),"
        "       (2, 'GONE', 4.5, 2, 9, 1, 'admin', '2024-03-02 10:00:00')"));
    open();
    find("P1");
    EXPECT_EQ(column(con()->lvInfo, 0), QStringList({"2", "1"}));
    EXPECT_EQ(con()->lvXiangxi->rowCount(), 0);  // its goods left the catalogue
    con()->lvInfo->selectRow(1);
    EXPECT_EQ(con()->lvXiangxi->rowCells(0), QStringList({"可乐", "3元", "2", "6元"}));

    // Goods lines that cannot be read are an error once, never a record without goods.
    const QString before = shopDump();
    {
        OutsideLock lock;
        con()->lvInfo->selectRow(0);
    }
    expectOneDbError(prompts, "goods lines");
    EXPECT_EQ(con()->lvXiangxi->rowCount(), 0);
    EXPECT_EQ(shopDump(), before);
}

// A card with a long history (the walk-in card gathers every sale without a card) lists a page
// at a time; paging on keeps the order and every record once, through records of one second that
// straddle a page. The total is written only when it changed.
TEST_F(ConPanelTest, ALongHistoryListsPageByPageAndTheTotalIsWrittenOnlyWhenItChanged) {
    addMember("P1");
    // 150 records in one second, and 100 more whose numbers run against their times.
    ASSERT_TRUE(appdb::conn().execScript(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c LIMIT 250) "
        "INSERT INTO con (userid, contp, xiaofei, conscr, ps, createtime, theadmin) "
        "SELECT 'P1', 0, 1.1, 1, '', CASE WHEN i <= 150 THEN '2024-01-02 10:00:00' "
        "ELSE datetime('2024-01-01', (300 - i) || ' hours') END, 'admin' FROM c;"
        "CREATE TABLE writes (n);"
        "CREATE TRIGGER counted AFTER UPDATE OF allcon ON mber BEGIN "
        "INSERT INTO writes VALUES (1); END;"));
    QStringList expected;
    for (db::Query q =
             appdb::conn().select("SELECT conid FROM con ORDER BY createtime DESC, conid DESC");
         q.next();)
        expected << q.textAt(0);
    open();
    find("P1");
    EXPECT_EQ(con()->lblXfcs->text(), QString("累计消费次数：250"));
    EXPECT_EQ(con()->lblXfje->text(), QString("累计消费金额：275元"));
    EXPECT_LT(con()->lvInfo->rowCount(), 250);
    EXPECT_EQ(con()->lvInfo->selectedRow(), 0);
    QAbstractItemModel* m = con()->lvInfo->model();
    while (m->canFetchMore({})) m->fetchMore({});
    EXPECT_EQ(column(con()->lvInfo, 0), expected);
    EXPECT_EQ(dbValue("SELECT allcon FROM mber WHERE id = 'P1'"), QString("275.0"));
    EXPECT_EQ(dbValue("SELECT count(*) FROM writes"), QString("1"));
    EXPECT_TRUE(succeeded(w->ReNowMber({})));
    EXPECT_EQ(dbValue("SELECT count(*) FROM writes"), QString("1"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ConPanelTest, SearchPicksOneAtOnceOffersSeveralAndReportsNone) {
    for (int i = 0; i < 20; ++i)
        addMember(QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')),
                  [](MemberRow& m) { m.name = "李四"; });
    addMember("Z_1", [](MemberRow& m) { m.name = "王五"; });
    open();
    find("李");
    EXPECT_TRUE(con()->picSel->isVisible());
    EXPECT_EQ(con()->lvSel->rowCount(), 16);
    EXPECT_EQ(con()->lvSel->rowCells(0), QStringList({"K00", "李四", "积分卡"}));
    con()->lvSel->selectRow(3);
    con()->cmdSelOK->click();
    EXPECT_FALSE(con()->picSel->isVisible());
    EXPECT_EQ(w->NowMber(), QString("K03"));
    EXPECT_EQ(con()->txtChaID->text(), QString("K03"));
    EXPECT_EQ(con()->txtChaID->selectedText(), QString("K03"));

    find("_");  // matches itself only
    EXPECT_FALSE(con()->picSel->isVisible());
    EXPECT_EQ(w->NowMber(), QString("Z_1"));

    find("无此人");
    EXPECT_EQ(prompts.last(), QString("没有找到查询的会员！"));
    EXPECT_EQ(w->NowMber(), QString("Z_1"));
}

TEST_F(ConPanelTest, InvalidAndExpiredCardsCannotBeSoldToByAnyPath) {
    clk::pin(QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    addMember("T1", [](MemberRow& m) {
        m.chguoqi = true;
        m.guoqi = QDate(2024, 2, 29);  // the expiry day itself is still valid
    });
    addMember("E1", [](MemberRow& m) {
        m.chguoqi = true;
        m.guoqi = QDate(2024, 2, 28);
    });
    addMember("X1", [](MemberRow& m) { m.state = false; });
    open();
    find("T1");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(con()->cmdNewCon->isEnabled());

    find("E1");
    EXPECT_EQ(prompts.last(), QString("此会员卡已过期！"));
    EXPECT_EQ(w->NowMber(), QString("E1"));  // still shown, with its records
    EXPECT_FALSE(con()->cmdNewCon->isEnabled());
    EXPECT_FALSE(w->mnuAddMXF->isEnabled());
    // Leaving the panel and coming back with F2 keeps F6 off.
    w->mnuSearchMber->trigger();
    w->mnuAddCon->trigger();
    EXPECT_FALSE(w->mnuAddMXF->isEnabled());
    con()->cmdNewCon_Click();
    EXPECT_EQ(prompts.last(), QString("此会员卡已过期！"));

    find("X1");
    EXPECT_EQ(prompts.last(), QString("此会员卡处于无效状态！"));
    EXPECT_FALSE(con()->cmdNewCon->isEnabled());

    // A card that went invalid after it was shown is refused when the sale starts.
    find("T1");
    ASSERT_TRUE(appdb::conn().execScript("UPDATE mber SET state = 0 WHERE id = 'T1'"));
    prompts.clear();
    w->mnuAddMXF->trigger();
    EXPECT_EQ(prompts.last(), QString("此会员卡处于无效状态！"));
    EXPECT_TRUE(modalsSeen.empty());
}

TEST_F(ConPanelTest, NoMemberRightFiveAndAForgottenMember) {
    addMember("P1");
    addMember("P2");
    open();
    con()->cmdNewCon->click();
    EXPECT_EQ(prompts.last(), QString("没有指定会员！"));
    find("P1");
    EXPECT_EQ(w->NowMber(), QString("P1"));
    w->mnuAddCon->trigger();  // F2 again: an empty card box, the member stays
    EXPECT_EQ(con()->txtChaID->text(), QString());
    EXPECT_EQ(w->NowMber(), QString("P1"));

    // The shown member is deleted or re-numbered elsewhere: the panel forgets it.
    w->memberGone("p1");
    EXPECT_EQ(w->NowMber(), QString());
    EXPECT_EQ(con()->lblID->text(), QString("会员卡号："));
    prompts.clear();
    w->mnuAddMXF->trigger();
    EXPECT_EQ(prompts.last(), QString("没有指定会员！"));
    EXPECT_TRUE(modalsSeen.empty());

    // Another member looked up while another program holds the file, by its number or from the
    // members offered: the error once, and the member shown before is forgotten as well, so that
    // the next sale cannot go to it by mistake.
    const struct {
        const char* how;
        std::function<void()> lookUp;
    } lookUps[] = {
        {"typed", [&] { find("P2"); }},
        {"picked",
         [&] {
             con()->lvSel->selectRow(1);
             con()->cmdSelOK->click();
         }},
    };
    for (const auto& l : lookUps) {
        SCOPED_TRACE(l.how);
        find("P1");
        find("P");  // offers both
        ASSERT_EQ(w->NowMber(), QString("P1"));
        prompts.clear();
        {
            OutsideLock lock;
            l.lookUp();
        }
        expectOneDbError(prompts, l.how);
        EXPECT_EQ(w->NowMber(), QString());
        EXPECT_EQ(con()->lblID->text(), QString("会员卡号："));
        EXPECT_EQ(con()->lblJf->text(), QString("会员积分："));
        EXPECT_FALSE(con()->cmdNewCon->isEnabled());
        EXPECT_FALSE(w->mnuAddMXF->isEnabled());
    }

    // A member who reads, with records that do not: the totals are taken off, never shown as
    // nothing bought.
    ASSERT_TRUE(appdb::conn().execScript("ALTER TABLE con RENAME TO con_away"));
    prompts.clear();
    find("P1");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.last().contains("con")) << prompts.last().toStdString();
    EXPECT_EQ(con()->lblID->text(), QString("会员卡号：P1"));
    EXPECT_EQ(con()->lblXfcs->text(), QString("累计消费次数："));
    EXPECT_EQ(con()->lblXfje->text(), QString("累计消费金额："));
    ASSERT_TRUE(appdb::conn().execScript("ALTER TABLE con_away RENAME TO con"));

    find("P1");
    EXPECT_EQ(con()->lblXfcs->text(), QString("累计消费次数：0"));
    session().AdminPer = "1111011111";
    prompts.clear();
    w->memberGone("other");
    con()->ShowMber("0000");
    EXPECT_EQ(prompts.last(), QString("您没有权限执行此操作。"));
    EXPECT_EQ(w->NowMber(), QString("P1"));
}

// The main road: find the member, F6, goods from the catalogue, checkout, and the panel shows the
// new state. The sale is one commit: its total rides in it, and the refresh writes nothing.
TEST_F(ConPanelTest, ASaleThroughTheRealWindows) {
    configure([](Settings& s) {
        s.lvMberlv = {{"无卡用户", 0, 0, 100}, {"银卡", 0, 999, 90}};
        s.txtYuan = "10";
        s.OpCzk = CzkJf::AtConsumption;  // stored-value cards earn points and level discounts
    });
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.bal = 100;
        m.name = "赵六";
    });
    addGoods("A", "可乐", 10, 5);
    open();
    find("S1");
    onModal([](QDialog* d) {
        auto* sale = static_cast<frmAECon*>(d);
        EXPECT_EQ(sale->windowTitle(), QString("新增消费"));
        EXPECT_EQ(sale->lblName->text(), QString("会员姓名：赵六"));
        EXPECT_EQ(sale->lblJfye->text(), QString("卡内余额：100元"));
        sale->txtIDName->setText("A");
        QTest::keyClick(sale->txtIDName, Qt::Key_Return);
        sale->txtEditNum->setText("3");
        sale->cmdEditNum->click();
        sale->cmdOK->click();
    });
    QApplication::setActiveWindow(w);
    int commits = 0;
    sqlite3_commit_hook(
        appdb::conn().handle(),
        [](void* n) {
            ++*static_cast<int*>(n);
            return 0;
        },
        &commits);
    QTest::keyClick(w, Qt::Key_F6);
    sqlite3_commit_hook(appdb::conn().handle(), nullptr, nullptr);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(dbValue("SELECT allcon FROM mber WHERE id = 'S1'"), QString("27.0"));
    EXPECT_EQ(modalsSeen, std::vector<QString>{"frmAECon"});
    EXPECT_EQ(con()->lblYe->text(), QString("卡内余额：73元"));
    EXPECT_EQ(con()->lblXfje->text(), QString("累计消费金额：27元"));
    EXPECT_EQ(con()->lblJf->text(), QString("会员积分：2"));
    EXPECT_EQ(con()->lvInfo->rowCount(), 1);
    EXPECT_EQ(con()->lvXiangxi->rowCells(0), QStringList({"可乐", "9元", "3", "27元"}));
    EXPECT_EQ(dbValue("SELECT kc FROM sptb"), QString("2.0"));
}

// Stored-value and count cards with a password are asked for it first; points cards never are.
TEST_F(ConPanelTest, CardPasswordComesBeforeTheSale) {
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.pwd = password::hash("abc");
    });
    addMember("P1", [](MemberRow& m) { m.pwd = password::hash("abc"); });
    addMember("S2", [](MemberRow& m) { m.tp = 1; });
    open();
    find("S1");
    onModal([](QDialog* d) {
        auto* pwd = static_cast<frmPwd*>(d);
        EXPECT_EQ(pwd->MberID, QString("S1"));
        pwd->cmdCC->click();
    });
    con()->cmdNewCon->click();
    EXPECT_EQ(modalsSeen, std::vector<QString>{"frmPwd"});  // cancelled: no sale dialog

    modalsSeen.clear();
    onModal([](QDialog* d) {
        auto* pwd = static_cast<frmPwd*>(d);
        pwd->txtPwd->setText("abc");
        pwd->cmdOK->click();
    });
    onModal([](QDialog* d) { d->reject(); });
    con()->cmdNewCon->click();
    EXPECT_EQ(modalsSeen, (std::vector<QString>{"frmPwd", "frmAECon"}));

    for (const char* id : {"P1", "S2"}) {
        find(id);
        modalsSeen.clear();
        onModal([](QDialog* d) { d->reject(); });
        con()->cmdNewCon->click();
        EXPECT_EQ(modalsSeen, std::vector<QString>{"frmAECon"}) << id;
    }

    // The remark of the member shown.
    modalsSeen.clear();
    onModal([](QDialog* d) { d->reject(); });
    con()->cmdPs->click();
    EXPECT_EQ(modalsSeen, std::vector<QString>{"frmMberPs"});
}

// A count card is served by its own window, after its password; the panel then shows what is
// left.
TEST_F(ConPanelTest, CountCardVisitThroughTheRealWindows) {
    addMember("C1", [](MemberRow& m) {
        m.tp = 2;
        m.cishu = 7;
        m.name = "王五";
        m.pwd = password::hash("abc");
    });
    open();
    find("C1");
    onModal([](QDialog* d) {
        auto* pwd = static_cast<frmPwd*>(d);
        pwd->txtPwd->setText("abc");
        pwd->cmdOK->click();
    });
    onModal([](QDialog* d) {
        auto* jck = static_cast<frmJckXf*>(d);
        EXPECT_EQ(jck->lblName->text(), QString("会员姓名：王五"));
        EXPECT_EQ(jck->lblCishu->text(), QString("剩余消费次数：7次"));
        jck->txtCishu->setText("2");
        jck->cmdOK->click();
    });
    con()->cmdNewCon->click();
    EXPECT_EQ(modalsSeen, (std::vector<QString>{"frmPwd", "frmJckXf"}));
    EXPECT_EQ(con()->lblYe->text(), QString("剩余次数：5次"));
    EXPECT_EQ(con()->lblXfje->text(), QString("累计计次消费：2次"));
    EXPECT_EQ(con()->lvInfo->rowCount(), 1);
}

}  // namespace
