/*
 * The tests work the member list of the main window: searching, ranking, recharging, editing,
 * deleting and replacing a lost card. SetUp stores three cards of different kinds beside the
 * built-in walk-in card 0000, and open() must run before the helpers, which use the window and
 * panel pointers it sets. Answers to questions and input boxes are queued in prompts before an
 * action and used up in order. Results are read from the list, from the recorded messages and
 * directly from the database.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "app/frmMain.h"
#include "app/memberpanel.h"
#include "core/appdb.h"
#include "core/session.h"
#include "members/frmAEMber.h"
#include "members/frmJckCz.h"
#include "members/frmRecNow.h"
#include "members/member.h"
#include "members/memberfixture.h"
#include "platform/db.h"
#include "platform/reportlist.h"
#include "mainfixture.h"
#include "support/testenv.h"

namespace {

const QString kNoPer = "您没有权限执行此操作。";

class PanelTest : public ShopTest {
protected:
    // A logged-in main window over a shop with a points, a stored-value and a count card.
    frmMain* open(const QString& per = "1111111111") {
        w = openMain(per);
        p = w->mberPanel;
        return w;
    }
    // Later counts rest on these rows: B02 names A01 as its introducer, and A01 and B02 have one
    // consumption record each. NULL in the balance or count column means that the card kind has no
    // such value.
    void SetUp() override {
        ShopTest::SetUp();
        ASSERT_TRUE(appdb::conn().execScript(
            "INSERT INTO mber (id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, autoup, "
            "yushu, createtime, theadmin, jieshaoren, pwd, sex) VALUES "
            "('A01', 0, '张三', 300, NULL, NULL, NULL, 1, 0, 1, 0, '2024-01-09 08:05:03', 'admin', "
            "'', '', 1),"
            "('B02', 1, '李四', 20, 80.5, NULL, '*qujian*', 1, 0, 1, 0, '2024-01-10 00:00:00', "
            "'admin', 'A01', '', 2),"
            "('C03', 2, '王五', 50, NULL, 6, '洗车卡', 1, 0, 1, 0, '2024-01-11 10:00:00', 'admin', "
            "'', '', 0);"
            "INSERT INTO con (userid, contp, xiaofei, conscr, createtime, theadmin) VALUES "
            "('B02', 1, 10, 2, '2024-01-12 10:00:00', 'admin'),"
            "('A01', 0, 10, 2, '2024-01-12 11:00:00', 'admin');"));
    }
    // Column 0 holds the card number, so the result also shows the order of the rows.
    QStringList listed() const {
        QStringList ids;
        for (int r = 0; r < p->lvMber->rowCount(); ++r) ids << p->lvMber->text(r);
        return ids;
    }
    // A query without a row gives -1, so that it cannot pass for a count of zero.
    static int count(const QString& sql) {
        db::Query q = appdb::conn().select(sql);
        return q.next() ? static_cast<int>(q.int64At(0)) : -1;
    }
    // The field is cleared first, so search("") runs with an empty text, which lists everyone.
    void search(const QString& text) {
        p->txtIDName->clear();
        typeInto(p->txtIDName, text);
        QTest::keyClick(p->txtIDName, Qt::Key_Return);
    }

    frmMain* w = nullptr;
    MemberPanel* p = nullptr;
};

TEST_F(PanelTest, SearchListAllAndRankingsFillTheList) {
    open();
    search("");
    EXPECT_EQ(listed(), QStringList({"0000", "A01", "B02", "C03"}));
    EXPECT_EQ(p->lvMber->selectedRow(), 0);
    // Row 2 shows how stored values are turned into text: sex 2 becomes a word, 80.5 gets its
    // unit, the scheme code becomes a description, and a creation time of midnight is left out,
    // leaving just the date.
    EXPECT_EQ(p->lvMber->rowCells(2),
              QStringList({"B02", "李四", "", "", "女", "", "2024-1-10", "20", "80.5元", "",
                           "储值卡", "有效", "充值时按照金额区间返现", "", "", "", "", ""}));
    search("王");
    EXPECT_EQ(listed(), QStringList({"C03"}));

    // List all keeps the typed text; the rankings ignore it and bring the member panel back.
    w->mnuAddCon->trigger();
    // The digit 0 occurs in each of the four card numbers, so this search also finds them all.
    search("0");
    w->mnuShowAllMber->trigger();
    EXPECT_EQ(w->panels->currentWidget(), w->picMber);
    EXPECT_EQ(listed(), QStringList({"0000", "A01", "B02", "C03"}));
    // Setting the text does not search by itself; the list-all entry then uses it as its filter
    // and finds A01 alone.
    p->txtIDName->setText("A");
    w->mnuShowAllMber->trigger();
    EXPECT_EQ(listed(), QStringList({"A01"}));
    w->mnuAddCon->trigger();
    w->mnuScrTop->trigger();
    EXPECT_EQ(w->panels->currentWidget(), w->picMber);
    // The order follows the points: 300, 50, 20, and the walk-in card last.
    EXPECT_EQ(listed(), QStringList({"A01", "C03", "B02", "0000"}));
    w->mnuAddCon->trigger();
    w->mnuYephb->trigger();
    EXPECT_EQ(w->panels->currentWidget(), w->picMber);
    // B02 is the one card with a balance, so the other three are left out of this ranking.
    EXPECT_EQ(listed(), QStringList({"B02"}));
    p->cmdJfTop->click();
    EXPECT_EQ(listed().size(), 4);
    p->cmdUpTop->click();
    EXPECT_EQ(listed(), QStringList({"B02"}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PanelTest, RechargeCaptionFollowsTheClickedRowNotARefill) {
    open();
    p->cmdJfTop->click();  // A01, C03, B02, 0000
    // A real mouse click is needed, because the caption follows clicks and not a selection made by
    // the program.
    const auto click = [&](int row) {
        const QRect r = p->lvMber->visualRect(p->lvMber->model()->index(row, 1));
        QTest::mouseClick(p->lvMber->viewport(), Qt::LeftButton, {}, r.center());
    };
    click(1);
    EXPECT_EQ(p->cmdCz->text(), "计次充值(&U)");
    p->cmdJfTop->click();  // row 0 selected again, the caption stays
    EXPECT_EQ(p->cmdCz->text(), "计次充值(&U)");
    click(2);
    EXPECT_EQ(p->cmdCz->text(), "会员充值(&U)");
    click(1);
    p->cmdJfTop->click();
    // Row 0 is already selected, so this click changes no selection; a caption tied to selection
    // changes would stay wrong.
    click(0);  // the row the refill selected, clicked all the same: A01 is no count card
    EXPECT_EQ(p->cmdCz->text(), "会员充值(&U)");
}

// The recharge button opens the window of the selected row's card kind; a points card is offered
// the conversion first and is recharged right after it.
TEST_F(PanelTest, RechargeOpensTheWindowOfTheCardKind) {
    open();
    search("");  // 0000, A01, B02, C03
    const auto recharge = [&](int row) {
        p->lvMber->selectRow(row);
        p->cmdCz->click();
    };
    recharge(0);
    EXPECT_EQ(prompts.last(), "卡号0000是系统自带卡号，无法修改！");

    // The question is answered with No, so no window may open, although Yes is the default button.
    prompts.answers = {false};
    recharge(1);
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Question);
    EXPECT_EQ(prompts.last(),
              "积分卡需要转换成储值卡后才能充值（转换后会保留原来的积分），是否转换？");
    EXPECT_TRUE(prompts.askDefaults.back());
    EXPECT_TRUE(modalsSeen.empty());
    prompts.answers = {true};
    onModal([](QDialog* d) { d->reject(); });
    recharge(1);
    EXPECT_EQ(modalsSeen, std::vector<QString>{"frmJfkToCzk"});  // cancelled: no recharge

    modalsSeen.clear();
    prompts.answers = {true};
    // The handlers run in the order they are queued: the first confirms the conversion, the second
    // fills in the recharge that follows.
    onModal([](QDialog* d) { d->findChild<QPushButton*>("cmdOK")->click(); });
    onModal([](QDialog* d) {
        auto* r = static_cast<frmRecNow*>(d);
        EXPECT_EQ(r->lblID->text(), "会员卡号：A01");
        EXPECT_EQ(r->lblFamc->text(), "充值时按照金额区间返现");
        r->txtJe->setText("100");
        r->cmdOK->click();
    });
    recharge(1);
    EXPECT_EQ(modalsSeen, (std::vector<QString>{"frmJfkToCzk", "frmRecNow"}));
    EXPECT_TRUE(prompts.saw("转换成功！"));
    // A01 had no balance before, so a recharge of 100 gives exactly 100, and its 300 points
    // survive the conversion.
    EXPECT_EQ(prompts.last(), "充值成功！卡号A01最新余额为100元。");
    // The row is read without a new search, so the recharge must have refreshed it in place.
    const QStringList cells = p->lvMber->rowCells(1);
    EXPECT_EQ(cells[ColKind], "储值卡");
    EXPECT_EQ(cells[ColScheme], "充值时按照金额区间返现");
    EXPECT_EQ(cells[ColBal], "100元");
    EXPECT_EQ(cells[ColScr], "300");

    modalsSeen.clear();
    onModal([](QDialog* d) { d->reject(); });
    recharge(2);
    onModal([](QDialog* d) {
        EXPECT_EQ(static_cast<frmJckCz*>(d)->lblCishu->text(), "剩余次数：6次");
        d->reject();
    });
    recharge(3);
    EXPECT_EQ(modalsSeen, (std::vector<QString>{"frmRecNow", "frmJckCz"}));

    // Without right 3: the refusal; an empty list: nothing at all.
    session().AdminPer = "1101111111";
    // The rights change while the window is open, so they have to be read at each action and not
    // once at opening.
    prompts.clear();
    recharge(2);
    EXPECT_EQ(prompts.last(), kNoPer);
    search("没有这个人");
    prompts.clear();
    p->cmdCz->click();
    EXPECT_TRUE(prompts.shown.empty());
    // Still the two windows from before: neither the refusal nor the empty list opened another.
    EXPECT_EQ(modalsSeen.size(), 2u);
}

TEST_F(PanelTest, EditOpensTheDialogAndTheRowChangesInPlace) {
    open();
    search("");
    p->lvMber->selectRow(1);
    onModal([](QDialog* d) {
        auto* e = qobject_cast<frmAEMber*>(d);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), "修改会员信息");
        EXPECT_EQ(e->txtID->text(), "A01");
        e->txtName->setText("张三丰");
        e->txtJf->setText("1200");
        e->cmdAddEdit->click();
    });
    p->lvMber->selectRow(1);
    // The signal is emitted directly and acts on the selected row, so the row is selected
    // beforehand.
    emit p->lvMber->listDoubleClicked();
    EXPECT_EQ(p->lvMber->text(1, ColName), "张三丰");
    EXPECT_EQ(p->lvMber->text(1, ColScr), "1200");
    // Unlike a midnight entry, this one keeps its time, with the hour written without a leading
    // zero.
    EXPECT_EQ(p->lvMber->text(1, ColCreated), "2024-1-9 8:05:03");

    // The other ways in: button, context entry, typed number (blanks around it).
    onModal([](QDialog* d) { d->reject(); });
    p->cmdEditMber->click();
    onModal([](QDialog* d) { d->reject(); });
    w->mnuChInfo->trigger();
    // The blanks are trimmed and case is ignored, so " b02 " finds B02.
    prompts.inputs = {" b02 "};
    onModal([](QDialog* d) {
        EXPECT_EQ(static_cast<frmAEMber*>(d)->txtID->text(), "B02");
        d->reject();
    });
    w->mnuEditMber->trigger();
    EXPECT_EQ(prompts.shown.back().title, "修改用户信息");
    EXPECT_EQ(prompts.shown.back().text, "请输入卡号：");

    // Refusals and silence: the walk-in card, a number nobody has, a cancelled box.
    prompts.clear();
    prompts.inputs = {" 0000 ", "X99", ""};
    w->mnuEditMber->trigger();
    w->mnuEditMber->trigger();
    w->mnuEditMber->trigger();
    // Three input boxes and two refusals make five. The boxes are at 0, 2 and 4, the refusals at 1
    // and 3, and the cancelled box adds nothing.
    ASSERT_EQ(prompts.shown.size(), 5u);
    EXPECT_EQ(prompts.shown[1].text, "卡号0000（无卡用户）为系统自带卡号，不能进行修改！");
    EXPECT_EQ(prompts.shown[3].text, "此卡号不存在！");
    // One window each for the double click, the button, the context entry and the typed number.
    EXPECT_EQ(modalsSeen.size(), 4u);

    p->lvMber->clear();  // an empty list: nothing happens
    p->lvMber->selectRow(0);
    emit p->lvMber->listDoubleClicked();
    p->cmdEditMber->click();
    EXPECT_EQ(prompts.shown.size(), 5u);
}

TEST_F(PanelTest, RightsOfAddEditAndDelete) {
    // Right 2 without right 5: add and delete the selected member, but no edit and no delete by
    // typed number.
    open("1111011111");
    search("C03");
    onModal([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "添加新会员");
        d->reject();
    });
    p->cmdAddMber->click();
    p->cmdEditMber->click();
    EXPECT_EQ(prompts.last(), kNoPer);
    prompts.inputs = {""};
    w->mnuEditMber->trigger();  // even a cancelled box ends in the refusal
    EXPECT_EQ(prompts.last(), kNoPer);
    prompts.inputs = {"0000"};
    w->mnuEditMber->trigger();  // the walk-in card is refused first
    EXPECT_EQ(prompts.last(), "卡号0000（无卡用户）为系统自带卡号，不能进行修改！");
    prompts.clear();
    w->mnuDelMber->trigger();
    EXPECT_EQ(prompts.last(), kNoPer);
    // Deleting the selected member needs right 2 alone, so it succeeds here and leaves the
    // filtered list empty.
    prompts.answers = {true};
    p->cmdDelMber->click();
    EXPECT_EQ(listed(), QStringList());
    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = 'C03'"), 0);
    // The first window goes before open() replaces the pointers with those of a window under other
    // rights.
    delete w;

    // Without right 2 the list's buttons and its context entries refuse; an empty list stays
    // silent.
    open("1011111111");
    search("");
    // The search selected row 0, the walk-in card, yet the message is about rights. On these paths
    // the right is tested before the card, the reverse of editing by typed number.
    for (const auto& act : std::vector<std::function<void()>>{
             [&] { p->cmdEditMber->click(); }, [&] { p->cmdDelMber->click(); },
             [&] { w->mnuChInfo->trigger(); }, [&] { w->mnuDelLvM->trigger(); },
             [&] {
                 p->lvMber->selectRow(0);
                 emit p->lvMber->listDoubleClicked();
             }}) {
        prompts.clear();
        act();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last(), kNoPer);
    }
    p->lvMber->clear();
    prompts.clear();
    p->cmdEditMber->click();
    p->cmdDelMber->click();
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PanelTest, DeletingTheSelectedMemberAsksFirstAndTakesItsRecords) {
    open();
    search("");
    // The walk-in card is refused, without a question.
    p->cmdDelMber->click();
    EXPECT_EQ(prompts.last(), "卡号0000（无卡用户）为系统自带卡号，不能删除！");
    // No question was asked, so the refusal comes before the confirmation.
    EXPECT_EQ(prompts.askDefaults.size(), 0u);

    p->lvMber->selectRow(2);
    prompts.answers = {false};
    w->mnuDelLvM->trigger();
    ASSERT_EQ(prompts.askDefaults.size(), 1u);
    EXPECT_FALSE(prompts.askDefaults[0]);  // No is the default button
    EXPECT_EQ(prompts.shown.back().title, "删除确认");
    EXPECT_EQ(prompts.shown.back().text, "您确实要删除卡号为B02的会员吗？");
    EXPECT_EQ(listed().size(), 4);

    // The refused question left B02 selected, so the button now acts on the same row.
    prompts.answers = {true};
    p->cmdDelMber->click();
    EXPECT_EQ(listed(), QStringList({"0000", "A01", "C03"}));
    // B02 was at row 2 of four; once it is gone C03 moves up into row 2 and is selected.
    EXPECT_EQ(p->lvMber->selectedRow(), 2);  // the neighbour takes the selection
    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = 'B02'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM con WHERE userid = 'B02'"), 0);
    // One of the two records belonged to B02, and the one of A01 must remain.
    EXPECT_EQ(count("SELECT count(*) FROM con"), 1);
    EXPECT_EQ(prompts.shown.size(), 3u);  // no success message
}

TEST_F(PanelTest, DeletingByTypedNumberSaysWhatHappened) {
    open();
    search("");
    FakeMain shown;  // what the consumption panel is told
    setMainLink(&shown);
    struct Case {
        const char* typed;
        const char* said;
        prompt::Icon icon;
    } cases[] = {
        {" 0000 ", "卡号0000（无卡用户）为系统自带卡号，不能删除！", prompt::Icon::Warning},
        {"X99", "此卡号不存在！", prompt::Icon::Warning},
        {" a01 ", "删除成功！", prompt::Icon::Info},
    };
    for (const Case& c : cases) {
        prompts.clear();
        prompts.inputs = {c.typed};
        w->mnuDelMber->trigger();
        // One input box and one message; deleting by typed number asks no further question.
        ASSERT_EQ(prompts.shown.size(), 2u) << c.typed;
        EXPECT_EQ(prompts.shown[0].title, "删除客户");
        EXPECT_EQ(prompts.shown[1].text, c.said);
        EXPECT_EQ(prompts.shown[1].icon, c.icon);
    }
    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = 'A01'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM con WHERE userid = 'A01'"), 0);
    EXPECT_EQ(listed().size(), 4);  // the list waits for the next search
    // Just the successful delete is reported, and with the number as typed after trimming, not as
    // stored. A receiver must therefore compare without regard to case.
    EXPECT_EQ(shown.gone, QStringList({"a01"}));
    prompts.clear();
    prompts.inputs = {""};
    w->mnuDelMber->trigger();
    EXPECT_EQ(prompts.shown.size(), 1u);
    setMainLink(w);
}

TEST_F(PanelTest, CardLossRenumbersTheMemberAndItsRecords) {
    open();
    FakeMain shown;
    setMainLink(&shown);
    // Each row gives the answers typed in turn and the final message. The successful row has to be
    // last, because it takes away the A01 that earlier rows need.
    struct Case {
        std::vector<QString> typed;
        QString said;
    } cases[] = {
        {{""}, ""},
        {{"0000"}, "卡号0000（无卡用户）为系统自带卡号，不能进行修改！"},
        {{"X99"}, "您输入的旧卡号不存在！"},
        {{"A01", "  "}, "新卡号不能为空！"},
        {{"A01", "0000"}, "卡号0000（无卡用户）为系统自带卡号，不能进行修改！"},
        {{"A01", "c03"}, "此卡号已经存在！"},
        {{" A01 ", " N01 "}, "挂失成功！旧卡号将作废！"},
    };
    for (const Case& c : cases) {
        prompts.clear();
        prompts.inputs.assign(c.typed.begin(), c.typed.end());
        w->mnuLMber->trigger();
        // An empty queue shows that each typed answer was asked for, so the second box appears
        // exactly when the old number was accepted.
        EXPECT_TRUE(prompts.inputs.empty());
        // For "A01" followed by blanks this is two boxes and one message, three in all; a
        // cancelled first box leaves just itself.
        EXPECT_EQ(prompts.shown.size(), c.typed.size() + (c.said.isEmpty() ? 0 : 1));
        EXPECT_EQ(prompts.shown[0].title, "挂失");
        EXPECT_EQ(prompts.shown[0].text, "请输入旧卡号：");
        if (c.typed.size() > 1) {
            EXPECT_EQ(prompts.shown[1].text, "请输入新卡号：");
        }
        if (!c.said.isEmpty()) {
            EXPECT_EQ(prompts.last(), c.said);
        }
        const bool done = c.said == "挂失成功！旧卡号将作废！";
        // A refused attempt must leave the old card untouched, so A01 is counted after each row.
        EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = 'A01'"), done ? 0 : 1);
    }
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Info);
    // The member keeps its 300 points under the new number, and its consumption record moves
    // along.
    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = 'N01' AND scr = 300"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM con WHERE userid = 'N01'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE jieshaoren = 'A01'"), 1);  // links stay

    // The same number again changes nothing and still succeeds.
    prompts.clear();
    // The numbers differ in case alone. The test for an existing number must leave out the card
    // itself, or this would be refused as a duplicate.
    prompts.inputs = {"N01", "n01"};
    w->mnuLMber->trigger();
    EXPECT_EQ(prompts.last(), "挂失成功！旧卡号将作废！");
    // Still one entry: keeping the same number does not report the card as gone.
    EXPECT_EQ(shown.gone, QStringList({"A01"}));
    setMainLink(w);
}

TEST_F(PanelTest, ContextMenuOnlyOverAListWithRows) {
    open();
    const QPoint at = p->lvMber->viewport()->mapToGlobal(QPoint(5, 5));
    // The event is built by hand and sent to the viewport, which is where a right click on the
    // rows would arrive.
    QContextMenuEvent empty(QContextMenuEvent::Mouse, QPoint(5, 5), at);
    QApplication::sendEvent(p->lvMber->viewport(), &empty);
    EXPECT_FALSE(w->mnulvMber->isVisible());
    search("");
    QContextMenuEvent full(QContextMenuEvent::Mouse, QPoint(5, 5), at);
    QApplication::sendEvent(p->lvMber->viewport(), &full);
    EXPECT_TRUE(w->mnulvMber->isVisible());
    // The menu opens without blocking, so it is still on screen here and has to be closed before
    // the test ends.
    w->mnulvMber->close();
}

}  // namespace
