#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <sqlcipher/sqlite3.h>

#include "app/chaconpanel.h"
#include "app/conpanel.h"
#include "app/frmMain.h"
#include "app/memberpanel.h"
#include "mainfixture.h"
#include "members/frmAEMber.h"
#include "members/frmJckCz.h"
#include "members/frmRecNow.h"
#include "members/member.h"
#include "members/memberstore.h"
#include "members/rechargedialog.h"
#include "platform/clock.h"
#include "platform/reportlist.h"
#include "platform/reportrows.h"
#include "sales/frmAECon.h"
#include "sales/frmDhwp.h"
#include "sales/frmJckXf.h"
#include "support/shopdata.h"
#include "support/testenv.h"

#include <memory>

namespace {

// Whatever a window writes to a member, the member list and the consumption panel show the
// member as it is stored afterwards.
class AsStoredTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        clk::pin(QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
        configure([](Settings& s) {
            s.OpCzk = CzkJf::AtRecharge;  // a recharge earns points, and the referrer with them
            s.txtYuan = "1";
            s.chMberjf = true;
            s.txtMberjf = "2";
            s.lvJck = {{"洗车卡", 100, 10}};
            s.lvSp = {{"G1", "水杯", 30, 5}};
        });
        addMember("R1", [](MemberRow& m) { m.scr = 40; });
        addMember("S1", [](MemberRow& m) {
            m.tp = 1;
            m.name = "赵六";
            m.jieshaoren = "R1";
        });
        addMember("J1", [](MemberRow& m) {
            m.tp = 2;
            m.cishu = 6;
            m.scr = 50;
            m.fangshi = "洗车卡";
        });
        addMember("P1", [](MemberRow& m) { m.scr = 300; });
        addMember("E1", [](MemberRow& m) {
            m.tp = 1;
            m.bal = 8;
            m.chguoqi = true;
            m.guoqi = QDate(2024, 2, 28);
        });
        addGoods("A", "可乐", 10, 5);
        w = openMain();
    }

    ConPanel* con() const { return w->con; }
    ReportList* list() const { return w->mberPanel->lvMber; }
    void showInPanel(const QString& id) {
        w->mnuAddCon->trigger();
        con()->txtChaID->setText(id);
        QTest::keyClick(con()->txtChaID, Qt::Key_Return);
        ASSERT_EQ(w->NowMber(), id);
    }
    void listAll() {
        w->mberPanel->txtIDName->clear();
        w->mnuShowAllMber->trigger();
    }
    void rechargeFromList(const QString& id) {
        list()->selectRow(list()->findRow(id));
        w->mberPanel->cmdCz->click();
    }
    // The sale window of the member shown in the panel, worked by `script`.
    void newSale(std::function<void(QDialog*)> script) {
        w->mnuAddCon->trigger();
        onModal(std::move(script));
        con()->cmdNewCon->click();
    }
    // Three of the goods A sold to the member shown in the panel.
    void sellThreeOfA() {
        newSale([](QDialog* d) {
            auto* sale = static_cast<frmAECon*>(d);
            sale->txtIDName->setText("A");
            QTest::keyClick(sale->txtIDName, Qt::Key_Return);
            sale->txtEditNum->setText("3");
            sale->cmdEditNum->click();
            sale->cmdOK->click();
        });
    }
    // Two uses of the count card shown in the panel.
    void useTwoVisits() {
        newSale([](QDialog* d) {
            auto* jck = static_cast<frmJckXf*>(d);
            jck->txtCishu->setText("2");
            jck->cmdOK->click();
        });
    }
    // One G1 for points, for the member shown in the panel.
    void exchangeOneGift() {
        w->mnuAddCon->trigger();
        onModal([](QDialog* d) {
            auto* x = static_cast<frmDhwp*>(d);
            x->txtIDName->setText("G1");
            QTest::keyClick(x->txtIDName, Qt::Key_Return);
            x->txtNum->setText("1");
            QTest::keyClick(x->txtNum, Qt::Key_Return);
            x->cmdOK->click();
        });
        con()->cmdDhsp->click();
    }
    // The newest record of the member shown, which showing the member selected.
    void deleteNewestRecord() {
        prompts.answers = {true};
        w->mnuDelInfo->trigger();
    }
    // The member's first record of today found in the record query, and deleted there.
    void deleteFromRecordQuery(const QString& id) {
        w->mnuSCon->trigger();
        ChaConPanel* cha = w->chaPanel;
        cha->dtStart->setDate(clk::today());
        cha->dtEnd->setDate(clk::today());
        cha->txtChaConID->setText(id);
        cha->cmdSearchCon->click();
        cha->lvXF->selectRow(0);
        prompts.answers = {true};
        cha->cmdDelCon->click();
    }
    // The member's row of the list edited: `change` fills the boxes, then the edit is saved.
    void editFromList(const QString& id, std::function<void(frmAEMber*)> change) {
        onModal([change = std::move(change)](QDialog* d) {
            auto* e = static_cast<frmAEMber*>(d);
            change(e);
            e->cmdAddEdit->click();
        });
        list()->selectRow(list()->findRow(id));
        w->mberPanel->cmdEditMber->click();
    }
    // Paying `amount` in the recharge window of the card's kind.
    void rechargeFromList(const QString& id, const QString& amount) {
        onModal([amount](QDialog* d) {
            auto* r = static_cast<RechargeDialog*>(d);
            r->txtJe->setText(amount);
            r->cmdOK->click();
        });
        rechargeFromList(id);
    }
    static Member stored(const QString& id) {
        const auto m = memberstore::load(appdb::conn(), id);
        EXPECT_TRUE(m && !m.failed()) << id.toStdString();
        return m ? *m : Member{};
    }
    QStringList panelShows() const {
        QStringList out;
        for (const QLabel* l : {con()->lblID, con()->lblName, con()->lblTp, con()->lblJf,
                                con()->lblLv, con()->lblYe, con()->lblXfcs, con()->lblXfje})
            out << l->text();
        out << (con()->cmdNewCon->isEnabled() ? "可用" : "不可用");
        return out;
    }
    // The member's row of the list, and the panel when it shows the member, read as the member
    // is stored: the row as a fresh list would hold it, the panel as showing the member anew.
    void expectShownAsStored(const QString& id) {
        const int row = list()->findRow(id);
        ASSERT_GE(row, 0);
        EXPECT_EQ(list()->rowCells(row).join('|').toStdString(),
                  memberRow(stored(id), clk::today()).join('|').toStdString());
        if (w->NowMber() != id) return;
        const std::string shown = panelShows().join('|').toStdString();
        con()->ShowMber(id);
        EXPECT_EQ(shown, panelShows().join('|').toStdString());
    }
    static void addRecord(const QString& id, double xiaofei, qint64 conscr) {
        ASSERT_TRUE(appdb::conn().exec(
            "INSERT INTO con (userid, contp, xiaofei, conscr, ps, createtime, theadmin) "
            "VALUES (?, 0, ?, ?, '', '2024-02-29 09:00:00', 'admin')",
            id, xiaofei, conscr));
    }

    frmMain* w = nullptr;
};

// A stored-value card with nothing on it, shown for a sale, is recharged from the member list:
// the panel and the sale dialog opened from it then show the new balance.
TEST_F(AsStoredTest, ARechargeFromTheListShowsInThePanelAndInTheSaleDialog) {
    showInPanel("S1");
    EXPECT_EQ(con()->lblYe->text(), QString("卡内余额：0元"));
    listAll();
    onModal([](QDialog* d) {
        auto* r = static_cast<frmRecNow*>(d);
        r->txtJe->setText("5.01");
        r->cmdOK->click();
    });
    rechargeFromList("S1");
    EXPECT_EQ(prompts.last(), QString("充值成功！卡号S1最新余额为5.01元。"));
    EXPECT_EQ(list()->text(list()->findRow("S1"), ColBal), QString("5.01元"));

    w->mnuAddCon->trigger();
    EXPECT_EQ(con()->lblYe->text(), QString("卡内余额：5.01元"));
    EXPECT_EQ(con()->lblJf->text(), QString("会员积分：5"));
    onModal([](QDialog* d) {
        auto* sale = static_cast<frmAECon*>(d);
        EXPECT_EQ(sale->lblJfye->text(), QString("卡内余额：5.01元"));
        d->reject();
    });
    con()->cmdNewCon->click();
    EXPECT_EQ(modalsSeen, (std::vector<QString>{"frmRecNow", "frmAECon"}));
}

// Each change to a member, with the panel showing the member it changed: the list row and the
// panel (its labels, and whether it sells) both show what is stored.
TEST_F(AsStoredTest, EveryChangeToAMemberShowsInTheListAndThePanel) {
    addRecord("P1", 10, 5);
    addRecord("P1", 20, 7);
    const auto recharge = [this](const QString& id) {
        return [this, id] {
            onModal([](QDialog* d) {
                auto* r = static_cast<frmRecNow*>(d);
                r->txtJe->setText("20");
                r->cmdOK->click();
            });
            rechargeFromList(id);
        };
    };
    struct Case {
        const char* name;
        QString member;  // changed, and shown in the panel
        std::function<void()> change;
    } cases[] = {
        {"stored-value recharge", "S1", recharge("S1")},
        {"the referrer's points of a recharge", "R1", recharge("S1")},
        {"stored-value recharge of an expired card", "E1", recharge("E1")},
        {"count-card recharge", "J1",
         [&] {
             onModal([](QDialog* d) {
                 auto* r = static_cast<frmJckCz*>(d);
                 r->txtJe->setText("100");
                 r->cmdOK->click();
             });
             rechargeFromList("J1");
         }},
        {"count-card use", "J1", [&] { useTwoVisits(); }},
        {"member edited", "P1",
         [&] {
             editFromList("P1", [](frmAEMber* e) {
                 e->txtName->setText("张三丰");
                 e->txtJf->setText("1200");
             });
         }},
        {"sale", "P1", [&] { sellThreeOfA(); }},
        {"gift exchange", "P1", [&] { exchangeOneGift(); }},
        {"record deleted from the consumption panel", "P1", [&] { deleteNewestRecord(); }},
        {"record deleted from the record query", "P1", [&] { deleteFromRecordQuery("P1"); }},
        {"points card converted to a stored-value card", "P1",
         [&] {
             prompts.answers = {true};
             onModal([](QDialog* d) { d->findChild<QPushButton*>("cmdOK")->click(); });
             onModal([](QDialog* d) { d->reject(); });  // the recharge that follows
             rechargeFromList("P1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showInPanel(c.member);
        listAll();
        const QStringList before = memberRow(stored(c.member), clk::today());
        prompts.clear();
        c.change();
        ASSERT_EQ(pendingModals(), 0);
        ASSERT_TRUE(prompts.answers.empty());
        // The panel follows without telling again why the card cannot be served.
        EXPECT_FALSE(prompts.saw("此会员卡已过期！"));
        ASSERT_NE(memberRow(stored(c.member), clk::today()), before);  // the change was made
        expectShownAsStored(c.member);
    }
}

// The member list reads its pages between events and shows them a few times a second: a member
// changed while its row is read but not shown yet shows the change once its row shows.
TEST_F(AsStoredTest, AMemberRowReadAheadButNotShownYetShowsTheChange) {
    ASSERT_TRUE(appdb::conn().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 450) "
        "INSERT INTO mber (id, tp, name, scr, state, chguoqi, autoup, yushu, createtime, "
        "theadmin, jieshaoren, pwd) SELECT printf('M%03d', i), 0, '会员' || i, i, 1, 0, 1, 0, "
        "'2024-01-01 00:00:00', 'admin', '', '' FROM n"));
    addRecord("M300", 10, 5);
    // Pages of 200 rows: the list shows the first, holds the second, and reads the last later.
    struct SmallPages {
        int was = QueryRows::largestPage;
        SmallPages() { QueryRows::largestPage = QueryRows::kFirstPage; }
        ~SmallPages() { QueryRows::largestPage = was; }
    } small;
    sqlite3* handle = appdb::conn().handle();
    const auto holdSecondPage = [&] {
        // A turn slow enough for the list to show what it read is taken again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            listAll();
            int statements = 0;
            sqlite3_trace_v2(
                handle, SQLITE_TRACE_STMT,
                [](unsigned, void* n, void*, void*) {
                    ++*static_cast<int*>(n);
                    return 0;
                },
                &statements);
            for (int i = 0; i < 100 && statements == 0; ++i) QApplication::processEvents();
            sqlite3_trace_v2(handle, 0, nullptr, nullptr);
            if (statements > 0 && list()->rowCount() == 200 && list()->reading()) return true;
        }
        return false;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"an edit by typed card number",
         [&] {
             prompts.inputs = {"M300"};
             onModal([](QDialog* d) {
                 auto* e = static_cast<frmAEMber*>(d);
                 e->txtName->setText("改过");
                 e->txtJf->setText("9999");
                 e->cmdAddEdit->click();
             });
             w->mnuEditMber->trigger();
         }},
        {"a record deleted from the consumption panel", [&] { deleteNewestRecord(); }},
    };
    showInPanel("M300");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(holdSecondPage());
        const QStringList before = memberRow(stored("M300"), clk::today());
        c.change();
        ASSERT_NE(memberRow(stored("M300"), clk::today()), before);
        for (int i = 0; i < 1000 && list()->reading(); ++i) QApplication::processEvents();
        ASSERT_EQ(list()->rowCount(), dbValue("SELECT count(*) FROM mber").toInt());
        const int row = list()->findRow("M300");
        EXPECT_GE(row, 200);  // in the page held
        EXPECT_EQ(list()->rowCells(row).join('|').toStdString(),
                  memberRow(stored("M300"), clk::today()).join('|').toStdString());
    }
}

// Another program takes the shop's file for itself the moment a change has reached it, and holds
// it past the busy time-out, until the operator is told that the lists could not be read again.
class HeldAfterTheChange : public prompt::Handler {
public:
    explicit HeldAfterTheChange(ScriptedPrompt& prompts) : prompts_(prompts) {
        prompt::setHandler(this);
        sqlite3_trace_v2(appdb::conn().handle(), SQLITE_TRACE_PROFILE, &HeldAfterTheChange::ended,
                         this);
    }
    ~HeldAfterTheChange() override {
        sqlite3_trace_v2(appdb::conn().handle(), 0, nullptr, nullptr);
        prompt::setHandler(&prompts_);
    }
    QString reason;  // what a read said while the file was held

    void message(QWidget* parent, prompt::Icon icon, const QString& title,
                 const QString& text) override {
        prompts_.message(parent, icon, title, text);
        if (!lock_ || !(text.startsWith(kRefresh) || text.startsWith(kNoRecharge))) return;
        reason = memberstore::load(appdb::conn(), "P1").error();
        lock_.reset();
    }
    bool ask(QWidget* parent, const QString& title, const QString& text, bool yes) override {
        return prompts_.ask(parent, title, text, yes);
    }
    QString input(QWidget* parent, const QString& title, const QString& text,
                  const QString& initial) override {
        return prompts_.input(parent, title, text, initial);
    }

    // What the operator is told of the failed read, after the change's own messages.
    static inline const QString kRefresh =
        QStringLiteral("数据已保存，但列表未能刷新，请重新查询该会员：");
    static inline const QString kNoRecharge =
        QStringLiteral("转换已保存，但现在无法打开充值窗口：");

private:
    // Each statement of the program's connection as it ends: the first one after which a change
    // is in the file.
    static int ended(unsigned, void* self, void* stmt, void*) {
        auto* h = static_cast<HeldAfterTheChange*>(self);
        sqlite3* d = sqlite3_db_handle(static_cast<sqlite3_stmt*>(stmt));
        if (!h->taken_ && sqlite3_get_autocommit(d) && sqlite3_total_changes(d) > h->changes_) {
            h->taken_ = true;
            h->lock_ = std::make_unique<OutsideLock>();
        }
        return 0;
    }

    ScriptedPrompt& prompts_;
    int changes_ = sqlite3_total_changes(appdb::conn().handle());
    bool taken_ = false;
    std::unique_ptr<OutsideLock> lock_;
};

// A change that went through while another program takes the file right after it: the change gets
// its own success as ever, and reading the member back for the list and the panel fails. The
// cells the change wrote stay, the rest of the row stays as it was, the panel shows no member
// and starts nothing, and the operator is told only that the lists could not be refreshed and to
// look the member up again, with the database's reason: nothing reads as the change failing,
// which would have a cashier make it again, and no sale starts from figures that are not stored.
TEST_F(AsStoredTest, AChangeWhoseListsCannotBeReadBackIsToldAsSavedAndKeepsWhatItWrote) {
    addRecord("P1", 10, 5);
    addMember("C1", [](MemberRow& m) {
        m.tp = 1;
        m.bal = 100;
    });
    struct Case {
        const char* name;
        QString member;  // changed, and shown in the panel
        std::function<void()> change;
        QStringList before;  // what the change tells before the failed read
        QList<int> written;  // the member list's cells the change itself wrote
        QString told = HeldAfterTheChange::kRefresh;  // how the failed read is told
    } cases[] = {
        {"stored-value recharge from the list",
         "S1",
         [&] { rechargeFromList("S1", "20"); },
         {"充值成功！卡号S1最新余额为20元。"},
         {ColScr, ColBal}},
        {"count-card recharge from the list",
         "J1",
         [&] { rechargeFromList("J1", "100"); },
         {"充值成功！卡号J1最新剩余消费次数为16次。"},
         {ColScr, ColCishu}},
        {"member edited",
         "E1",
         [&] { editFromList("E1", [](frmAEMber* e) { e->txtName->setText("张三丰"); }); },
         {},
         // the whole row but the card number and the creation time
         {ColName, ColAddr, ColTel, ColSex, ColBday, ColScr, ColBal, ColCishu, ColKind, ColState,
          ColScheme, ColEmail, ColDwzy, ColZjlx, ColZjhm, ColPs}},
        {"sale", "P1", [&] { sellThreeOfA(); }, {}, {ColScr}},
        {"sale paid from the balance", "C1", [&] { sellThreeOfA(); }, {}, {ColScr, ColBal}},
        {"count-card use", "J1", [&] { useTwoVisits(); }, {}, {ColCishu}},
        {"gift exchange", "P1", [&] { exchangeOneGift(); }, {}, {ColScr}},
        {"record deleted from the consumption panel",
         "P1",
         [&] { deleteNewestRecord(); },
         {"您确实要删除选中的消费记录吗？"},
         {ColScr}},
        {"record deleted from the record query",
         "P1",
         [&] { deleteFromRecordQuery("P1"); },
         {"确实要删除选中的消费记录吗？"},
         {ColScr}},
        {"points card converted from the list",
         "P1",
         [&] {
             prompts.answers = {true};
             onModal([](QDialog* d) { d->findChild<QPushButton*>("cmdOK")->click(); });
             rechargeFromList("P1");  // the recharge window cannot open while the file is held
         },
         {"积分卡需要转换成储值卡后才能充值（转换后会保留原来的积分），是否转换？", "转换成功！"},
         {ColKind, ColScheme, ColBal},
         HeldAfterTheChange::kNoRecharge},
    };
    const auto records = [this] {
        QStringList out;
        for (int r = 0; r < con()->lvInfo->rowCount(); ++r) out << con()->lvInfo->text(r, 0);
        return out;
    };
    const QStringList noMember = {"会员卡号：",     "会员姓名：",     "会员卡类型：",
                                  "会员积分：",     "会员等级：",     "卡内余额：",
                                  "累计消费次数：", "累计消费金额：", "不可用"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showInPanel(c.member);
        listAll();
        const Member was = stored(c.member);
        const int row = list()->findRow(c.member);
        const QStringList rowBefore = list()->rowCells(row);
        prompts.clear();
        QString reason;
        {
            HeldAfterTheChange held(prompts);
            c.change();
            reason = held.reason;
        }
        ASSERT_EQ(pendingModals(), 0);
        const QStringList now = memberRow(stored(c.member), clk::today());
        ASSERT_NE(now, memberRow(was, clk::today()));  // the change was made

        ASSERT_FALSE(reason.isEmpty());
        QStringList told;
        for (const Shown& m : prompts.shown) {
            told << m.text;
            EXPECT_NE(m.icon, prompt::Icon::Critical) << m.text.toStdString();
        }
        EXPECT_EQ(told, c.before + QStringList{c.told + reason});

        QStringList kept = rowBefore;
        for (int col : c.written) kept[col] = now[col];
        EXPECT_EQ(list()->rowCells(row), kept);

        EXPECT_EQ(w->NowMber(), QString());
        EXPECT_EQ(panelShows(), noMember);
        EXPECT_EQ(records(), QStringList());
        EXPECT_FALSE(w->mnuAddMXF->isEnabled());
        const size_t modals = modalsSeen.size();
        prompts.clear();
        w->mnuAddMXF->trigger();
        con()->cmdNewCon->click();
        EXPECT_EQ(modalsSeen.size(), modals);
        EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
    }
}

}  // namespace
