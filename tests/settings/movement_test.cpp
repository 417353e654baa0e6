/*
 * Exercises the dialog that books a purchase or a return of goods, opened from the catalogue's
 * button. As the dialog is modal, its actions are queued with onModal before the click, and the
 * checks afterwards compare three places that must agree: the stock in sptb, the journal in jttb
 * and the stock cell of the list. The refused and failed movements must leave no journal row and
 * no changed cell.
 */
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "core/session.h"
#include "goodsfixture.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "settings/frmJth.h"

namespace {

// S1 is selected in row 1, below S0, so a movement written to the wrong row would show. The
// administrator's name and the pinned clock make the journal text predictable to the second.
class MovementTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        addLb("A01", "饮料");
        addSp("S0", "矿泉水", "A01", 4);
        addSp("S1", "可乐", "A01", 10);
        session().AdminName = "Clerk";
        clk::pin(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
        openCatalogue();
        sp->lvSp->selectRow(1);
    }
    // One purchase or return of S1 through the catalogue's button.
    void move(const QString& qty, bool purchase, const QString& ps = QString()) {
        // The first option is a purchase, the second a return. The quantity is typed key by key,
        // so the box's filter applies to it.
        onModal([=](QDialog* d) {
            auto* dlg = static_cast<frmJth*>(d);
            dlg->OpJt[purchase ? 0 : 1]->click();
            typeInto(dlg->txtNum, qty);
            dlg->txtPs->setText(ps);
            dlg->cmdAddEdit->click();
        });
        sp->cmdJth->click();
    }
    // One text per journal row, joined by semicolons. ifnull is needed because joining with NULL
    // gives NULL, and group_concat leaves NULLs out: a row without a remark would vanish.
    QString journal() {
        return value(
            "SELECT group_concat(spid || ' ' || jt || ' ' || jtnum || ' ' || num || ' ' || "
            "theadmin || ' ' || ifnull(ps, '') || ' ' || createtime, ';') FROM jttb");
    }
};

TEST_F(MovementTest, ShowsTheGoodsAndSwitchesTheLabel) {
    onModal([](QDialog* d) {
        auto* dlg = static_cast<frmJth*>(d);
        EXPECT_EQ(dlg->windowTitle(), QString("商品进退货"));
        EXPECT_EQ(dlg->SpID, QString("S1"));
        EXPECT_EQ(dlg->lblID->text(), QString("商品编号：S1"));
        EXPECT_EQ(dlg->lblName->text(), QString("商品名称：可乐"));
        EXPECT_EQ(dlg->lblKc->text(), QString("库存数量：10"));
        EXPECT_EQ(dlg->lblJhdj->text(), QString("进货单价：8元"));
        EXPECT_EQ(dlg->lblXsdj->text(), QString("销售单价：12.5元"));
        EXPECT_TRUE(dlg->OpJt[0]->isChecked());
        EXPECT_EQ(dlg->focusWidget(), dlg->txtNum);
        EXPECT_TRUE(dlg->cmdAddEdit->isDefault());
        dlg->OpJt[1]->click();
        EXPECT_EQ(dlg->lblJt->text(), QString("退货数量："));
        dlg->OpJt[0]->click();
        EXPECT_EQ(dlg->lblJt->text(), QString("进货数量："));
        // An empty box is the one refusal; letters never reach it.
        typeInto(dlg->txtNum, "x-");
        // Neither "x" nor "-" gets into the box, so this click meets an empty one.
        dlg->cmdAddEdit->click();
        EXPECT_TRUE(dlg->isVisible());
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    sp->cmdJth->click();
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last(), QString("请输入数量！"));
    EXPECT_EQ(count("jttb"), 0);
    // SQLite writes a real number as "10.0", while the dialog's label and the list show "10".
    EXPECT_EQ(value("SELECT kc FROM sptb WHERE id = 'S1'"), QString("10.0"));
}

TEST_F(MovementTest, StockAndJournalAfterEachMovement) {
    struct Case {
        const char* qty;
        bool purchase;
        const char* stock;
    } cases[] = {
        {"5", true, "15"},     {"12", false, "3"},  {"15", false, "-12"},
        {"2.5", true, "-9.5"}, {".", true, "-9.5"}, {"1.5.2", false, "-11"},
    };
    // The cases build on each other, starting at 10: +5 is 15, -12 is 3, -15 is -12, +2.5 is -9.5.
    // Then "." counts as 0, and "1.5.2" as 1.5, giving -11. A return larger than the stock is
    // accepted.
    for (const Case& c : cases) {
        move(c.qty, c.purchase, "备注");
        EXPECT_EQ(sp->lvSp->text(1, 5), QString(c.stock)) << c.qty;
        EXPECT_EQ(num::fmt(value("SELECT kc FROM sptb WHERE id = 'S1'").toDouble()),
                  QString(c.stock));
    }
    // The fields are code, 1 for a purchase or 0 for a return, quantity, stock afterwards,
    // administrator, remark and time. The "." movement is journalled too, with quantity 0.0, since
    // its box was not empty.
    EXPECT_EQ(journal(),
              "S1 1 5.0 15.0 Clerk 备注 2024-02-29 23:59:58;"
              "S1 0 12.0 3.0 Clerk 备注 2024-02-29 23:59:58;"
              "S1 0 15.0 -12.0 Clerk 备注 2024-02-29 23:59:58;"
              "S1 1 2.5 -9.5 Clerk 备注 2024-02-29 23:59:58;"
              "S1 1 0.0 -9.5 Clerk 备注 2024-02-29 23:59:58;"
              "S1 0 1.5 -11.0 Clerk 备注 2024-02-29 23:59:58");
    EXPECT_EQ(sp->lvSp->text(0, 5), QString("4"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MovementTest, GoodsDeletedMeanwhileAreRefused) {
    onModal([](QDialog* d) {
        ASSERT_TRUE(appdb::conn().execScript("DELETE FROM sptb WHERE id = 'S1'"));
        auto* dlg = static_cast<frmJth*>(d);
        typeInto(dlg->txtNum, "5");
        dlg->cmdAddEdit->click();
        // The dialog closes as rejected after the warning. The list is not reloaded, so its row
        // for S1 still shows 10.
        EXPECT_EQ(d->result(), QDialog::Rejected);
    });
    sp->cmdJth->click();
    EXPECT_EQ(prompts.last(), QString("此商品不存在！"));
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Warning);
    EXPECT_EQ(count("jttb"), 0);
    EXPECT_EQ(sp->lvSp->text(1, 5), QString("10"));
}

TEST_F(MovementTest, AQuantityBeyondAnyNumberIsRefused) {
    onModal([](QDialog* d) {
        auto* dlg = static_cast<frmJth*>(d);
        // Set directly because it stands for pasted text. 400 nines are beyond the range of a
        // double; the dialog stays open with the focus on the quantity.
        dlg->txtNum->setText(QString(400, u'9'));  // pasted
        dlg->cmdAddEdit->click();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->focusWidget(), dlg->txtNum);
        d->reject();
    });
    sp->cmdJth->click();
    EXPECT_EQ(prompts.last(), QString("数量超出允许的范围，请重新填写！"));
    EXPECT_EQ(count("jttb"), 0);
    EXPECT_EQ(value("SELECT kc FROM sptb WHERE id = 'S1'"), QString("10.0"));
}

// Stock and journal row are one unit: a failed journal write leaves the stock as it was.
TEST_F(MovementTest, AFailedJournalWriteKeepsTheStock) {
    // The temporary trigger belongs to this connection, so the journal insert has to go through it
    // to fail. ABORT undoes just the failing statement; a stock update made before it in the same
    // transaction needs its own rollback.
    ASSERT_TRUE(
        appdb::conn().execScript("CREATE TEMP TRIGGER no_journal BEFORE INSERT ON jttb "
                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    onModal([](QDialog* d) {
        auto* dlg = static_cast<frmJth*>(d);
        typeInto(dlg->txtNum, "5");
        dlg->cmdAddEdit->click();
        // The dialog stays open after the error, and the list cell keeps 10 because nothing was
        // booked.
        EXPECT_TRUE(dlg->isVisible());
        d->reject();
    });
    sp->cmdJth->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
    EXPECT_TRUE(prompts.shown[0].text.contains("disk full"));
    EXPECT_EQ(value("SELECT kc FROM sptb WHERE id = 'S1'"), QString("10.0"));
    EXPECT_EQ(count("jttb"), 0);
    EXPECT_EQ(sp->lvSp->text(1, 5), QString("10"));
}

}  // namespace
