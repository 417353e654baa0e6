#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

#include "core/session.h"
#include "platform/clock.h"
#include "platform/reportlist.h"
#include "sales/frmDhwp.h"
#include "support/fakemain.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

const QDateTime kNow(QDate(2024, 1, 31), QTime(15, 4, 5));

class ExchangeTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        clk::pin(kNow);
        // This name has to come back in the theadmin column of each record.
        session().AdminName = "店长";
        setMainLink(&main);
        addMember("M1", [](MemberRow& m) { m.scr = 1000; });
        configure([](Settings& s) {
            // A gift is given as id, name, points for one piece and stock. G3 costs nothing, so it
            // can be exchanged whatever the points are.
            s.lvSp = {{"G1", "水杯", 150, 5}, {"G2", "雨伞", 100, 3}, {"G3", "毛巾", 0, 9}};
        });
        main.now = "M1";
        // The points caption is fixed text, not read from mber, so a test can change the row while
        // the label goes on saying 1000.
        main.captions = {{PanelLabel::ID, "会员卡号：M1"},
                         {PanelLabel::Name, "会员姓名：张三"},
                         {PanelLabel::Jf, "会员积分：1000"}};
    }
    // The dialog goes first, while the main link and the base fixture still stand. The link is
    // then cleared, because it points at a member of this fixture that is about to be destroyed.
    void TearDown() override {
        dlg.reset();
        setMainLink(nullptr);
        ShopTest::TearDown();
    }

    // Opening again destroys the previous dialog, so a pointer returned by an earlier call must
    // not be used afterwards.
    frmDhwp* open() {
        dlg = std::make_unique<frmDhwp>();
        dlg->show();
        return dlg.get();
    }
    void search(const QString& text) {
        dlg->txtIDName->setText(text);
        QTest::keyClick(dlg->txtIDName, Qt::Key_Return);
    }
    // Searches, chooses the first match and picks it with the quantity.
    void pick(const QString& text, const QString& qty) {
        search(text);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(dlg->picSel->isVisible());
        dlg->txtNum->setText(qty);
        QTest::keyClick(dlg->txtNum, Qt::Key_Return);
    }
    // A line reads id, name, points for one, quantity, points for the line, as in
    // "G1|水杯|150|5|750".
    QStringList lines() const {
        QStringList out;
        for (int r = 0; r < dlg->lvSp->rowCount(); ++r) out << dlg->lvSp->rowCells(r).join('|');
        return out;
    }
    static QString scr() { return dbValue("SELECT scr FROM mber WHERE id = 'M1'"); }
    static QString stock() {
        return dbValue("SELECT group_concat(id || '=' || kc, ' ') FROM exgd ORDER BY rowid");
    }
    // Ordering by exid gives the records in the order they were numbered, so they can be compared
    // with the dialog's lines in sequence. The loop bound must match the six selected columns.
    static QStringList records() {
        QStringList out;
        db::Query q = appdb::conn().select(
            "SELECT exuserid, exgd, shuliang, exscr, extime, theadmin FROM extb ORDER BY exid");
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 6; ++i) row << q.textAt(i);
            out << row.join('|');
        }
        return out;
    }

    FakeMain main;
    std::unique_ptr<frmDhwp> dlg;
};

TEST_F(ExchangeTest, ExchangesTwoGiftsOneMergedFromTwoPicks) {
    open();
    EXPECT_EQ(dlg->windowTitle(), QString("兑换商品"));
    EXPECT_EQ(dlg->lblJf->text(), QString("会员积分：1000"));
    EXPECT_EQ(dlg->lblZj->text(), QString("总共需要积分：0"));

    search("G1");  // a single match waits for its quantity
    EXPECT_TRUE(dlg->picSel->isVisible());
    // The match list puts stock before points, while the chosen lines put points before quantity.
    EXPECT_EQ(dlg->lvSel->rowCells(0), QStringList({"G1", "水杯", "5", "150"}));
    EXPECT_EQ(dlg->lvSp->rowCount(), 0);
    dlg->txtNum->setText("2");
    QTest::keyClick(dlg->txtNum, Qt::Key_Return);
    EXPECT_FALSE(dlg->picSel->isVisible());
    EXPECT_EQ(dlg->txtNum->text(), QString("2"));  // kept for the next pick
    // Searching by name finds the same gift, so 2 and 3 join into one line of 5 for 750 points.
    // With one G2 at 100 the total is 850, which leaves 150 of the 1000 points.
    pick("水杯", "3");
    pick("G2", "1");
    EXPECT_EQ(lines(), QStringList({"G1|水杯|150|5|750", "G2|雨伞|100|1|100"}));
    EXPECT_EQ(dlg->lblZj->text(), QString("总共需要积分：850"));

    dlg->cmdOK->click();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(scr(), QString("150"));
    EXPECT_EQ(stock(), QString("G1=0 G2=2 G3=9"));
    EXPECT_EQ(records(), QStringList({"M1|水杯|5|750|2024-01-31 15:04:05|店长",
                                      "M1|雨伞|1|100|2024-01-31 15:04:05|店长"}));
    EXPECT_EQ(main.refreshed, 1);
    // The settings' gift list follows, so saving the settings keeps the new stock.
    std::vector<qint64> cached;
    for (const Gift& g : settings().lvSp) cached.push_back(g.kc);
    EXPECT_EQ(cached, std::vector<qint64>({0, 2, 9}));
    // Saving writes the cached gift list back to exgd; a cache still holding 5 and 3 would undo
    // the stock just taken.
    ASSERT_TRUE(saved(settingsstore::save(appdb::conn(), settings())));
    EXPECT_EQ(stock(), QString("G1=0 G2=2 G3=9"));
}

TEST_F(ExchangeTest, RefusalsWriteNothingAndKeepTheLines) {
    open();
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("请添加要兑换的商品！"));
    search("没有这种");
    EXPECT_EQ(prompts.last(), QString("商品不存在！"));
    EXPECT_FALSE(dlg->picSel->isVisible());
    pick("G1", "0");
    EXPECT_EQ(prompts.last(), QString("数量不能为空，并且要大于0！"));
    // The panel stays open after a refused quantity, so the operator can correct it at once.
    EXPECT_TRUE(dlg->picSel->isVisible());
    EXPECT_EQ(dlg->lvSp->rowCount(), 0);

    // Both picks are accepted although they exceed the stock, which is checked only on OK. They
    // would also cost 6 x 150 + 4 x 100 = 1300 points, yet the message names only the stock,
    // because that check comes first.
    pick("G1", "6");
    pick("G2", "4");
    prompts.clear();
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(),
              QString("[G1|水杯]库存不足，剩余库存5！\n[G2|雨伞]库存不足，剩余库存3！\n"
                      "此次兑换无法完成。"));
    dlg->lvSp->selectRow(0);
    dlg->cmdDel->click();
    // No row is selected again before this second click, so the first deletion has to leave the
    // remaining line selected.
    dlg->cmdDel->click();
    EXPECT_EQ(dlg->lblZj->text(), QString("总共需要积分：0"));

    pick("G1", "5");
    pick("G2", "3");  // 1050 points
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("积分不足！"));
    EXPECT_EQ(dlg->lvSp->rowCount(), 2);
    EXPECT_EQ(scr(), QString("1000"));
    EXPECT_EQ(stock(), QString("G1=5 G2=3 G3=9"));
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(main.refreshed, 0);
}

TEST_F(ExchangeTest, PointsAreThoseOfTheMemberAsTheExchangeFindsIt) {
    open();  // the label says 1000
    pick("G1", "2");
    // Two G1 cost 300 points: 299 is refused, and 300 passes and leaves exactly zero. The refused
    // click keeps the line, so the same dialog is simply confirmed again.
    ASSERT_TRUE(appdb::conn().exec("UPDATE mber SET scr = 299 WHERE id = 'M1'"));
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("积分不足！"));
    ASSERT_TRUE(appdb::conn().exec("UPDATE mber SET scr = 300 WHERE id = 'M1'"));
    dlg->cmdOK->click();
    EXPECT_EQ(scr(), QString("0"));

    open();
    // A free gift rules out missing points as the reason for the refusal. The single record
    // counted below is the one from the exchange before.
    pick("G3", "1");
    ASSERT_TRUE(appdb::conn().exec("DELETE FROM mber WHERE id = 'M1'"));
    prompts.clear();
    dlg->cmdOK->click();
    EXPECT_EQ(prompts.last(), QString("卡号不存在！"));
    EXPECT_EQ(records().size(), 1);
}

// A write that fails, or a commit that fails after every write passed: the database's words as
// an error, no points taken, no stock lowered, no record, and the dialog stays open.
TEST_F(ExchangeTest, AFailedWriteOrCommitUndoesTheWholeExchange) {
    struct Case {
        const char* what;
        bool outsideReader;  // another program reading the file keeps the commit from its lock
        const char* words;
    } cases[] = {{"write", false, "disk is full"}, {"commit", true, "正在被其他程序使用"}};
    // The trigger stops only the umbrella's record, the second line, so the first gift's record
    // has already been inserted when the abort comes and must be rolled back too.
    ASSERT_TRUE(appdb::conn().execScript(
        "CREATE TEMP TRIGGER no_umbrella BEFORE INSERT ON extb WHEN NEW.exgd = '雨伞' "
        "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        pick("G1", "1");
        // The commit case takes G3 because the trigger stays in place for both rounds and would
        // stop G2 before the commit was reached.
        pick(c.outsideReader ? "G3" : "G2", "1");
        prompts.clear();
        {
            // The optional takes the lock only for the commit case, and the block releases it
            // before the results are checked.
            std::optional<OutsideLock> reader;
            if (c.outsideReader) reader.emplace(OutsideLock::Reading);
            dlg->cmdOK->click();
        }
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].title, QString("错误提示"));
        EXPECT_TRUE(prompts.last().contains(c.words)) << prompts.last().toStdString();
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(dlg->lvSp->rowCount(), 2);
        EXPECT_EQ(scr(), QString("1000"));
        EXPECT_EQ(stock(), QString("G1=5 G2=3 G3=9"));
        EXPECT_TRUE(records().isEmpty());
        // The cached stock may follow only an exchange that was committed, so here it must still
        // be 5.
        EXPECT_EQ(settings().lvSp[0].kc, 5);
        EXPECT_EQ(main.refreshed, 0);
    }
}

}  // namespace
