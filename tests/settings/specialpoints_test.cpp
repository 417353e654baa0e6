/*
 * Tests the window that gives chosen goods a fixed number of points, and the small dialog in which
 * that number is typed. A category or a search fills the list; the dialog then works on the
 * selected row, and its result has to reach both the tsjf column and the row's cell. In the column
 * -1 means that no points were set, which is different from 0, a valid choice. As with other modal
 * dialogs, the handler is registered before the click that opens it.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "goodsfixture.h"
#include "settings/frmSpjf.h"
#include "settings/frmZdjf.h"

namespace {

// Starts each test with two goods in two categories and the window showing both.
class SpecialPointsTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        addLb("A01", "饮料");
        addLb("B02", "零食");
        addSp("S1", "可乐", "A01");
        addSp("S2", "薯片", "B02");
        // Gives S2 a real 0 while S1 keeps the unset state, so both kinds of cell are on view from
        // the start.
        ASSERT_TRUE(appdb::conn().execScript("UPDATE sptb SET tsjf = 0 WHERE id = 'S2'"));
        w = std::make_unique<frmSpjf>();
        ASSERT_TRUE(w->Form_Load());
        w->show();
        // Entry 0 is "all goods". Without this choice the list would be empty, because loading the
        // form selects no category.
        choose(w->comLb, 0);
    }
    void TearDown() override {
        // The window goes first, while what the base fixture set up for it still exists.
        w.reset();
        GoodsTest::TearDown();
    }
    // Confirms (or cancels) the points dialog of the selected row with the given text.
    void give(const QString& text, bool ok = true) {
        // Confirming uses the Return key and not the OK button, so the keyboard route is exercised
        // as well.
        onModal([=](QDialog* d) {
            auto* dlg = static_cast<frmZdjf*>(d);
            dlg->txtJf->setText(text);
            if (ok)
                QTest::keyClick(dlg->txtJf, Qt::Key_Return);
            else
                dlg->cmdCC->click();
        });
        w->cmdZdjf->click();
    }
    QString tsjf(const char* id) { return value("SELECT tsjf FROM sptb WHERE id = ?", id); }

    std::unique_ptr<frmSpjf> w;
};

TEST_F(SpecialPointsTest, ListsByCategoryOrSearch) {
    // A second window in which nothing has been chosen yet. With no row to work on, both buttons
    // must do nothing, and no dialog may appear.
    frmSpjf fresh;
    ASSERT_TRUE(fresh.Form_Load());
    EXPECT_EQ(fresh.windowTitle(), QString("为特殊商品指定积分"));
    EXPECT_EQ(items(fresh.comLb), QStringList({"全部商品", "A01|饮料", "B02|零食"}));
    EXPECT_EQ(fresh.comLb->currentIndex(), -1);
    EXPECT_EQ(fresh.lvSp->rowCount(), 0);
    fresh.cmdZdjf->click();
    fresh.cmdQcjf->click();
    EXPECT_TRUE(modalsSeen.empty());

    EXPECT_EQ(w->lvSp->rowCells(0), QStringList({"S1", "可乐", "没有特殊指定积分"}));
    EXPECT_EQ(w->lvSp->rowCells(1), QStringList({"S2", "薯片", "0"}));
    choose(w->comLb, 2);
    EXPECT_EQ(column(w->lvSp), QStringList({"S2"}));
    // Category B02 is still chosen, yet the search finds S1 from A01, so a search covers all goods
    // and not just the chosen category.
    w->txtIDName->setText("乐");
    QTest::keyClick(w->txtIDName, Qt::Key_Return);
    EXPECT_EQ(column(w->lvSp), QStringList({"S1"}));
    w->txtIDName->clear();
    w->cmdSearch->click();
    EXPECT_EQ(column(w->lvSp), QStringList({"S1", "S2"}));
    EXPECT_TRUE(w->cmdSearch->isEnabled());
    EXPECT_TRUE(w->comLb->isEnabled());
    EXPECT_FALSE(w->picLoad->isVisible());
}

TEST_F(SpecialPointsTest, SetClearAndCancel) {
    onModal([](QDialog* d) {
        auto* dlg = static_cast<frmZdjf*>(d);
        EXPECT_EQ(dlg->windowTitle(), QString("指定积分"));
        EXPECT_EQ(dlg->lblID->text(), QString("商品编号：S1"));
        EXPECT_EQ(dlg->lblName->text(), QString("商品名称：可乐"));
        EXPECT_EQ(dlg->txtJf->text(), QString());
        EXPECT_EQ(dlg->focusWidget(), dlg->txtJf);
        // Typed key by key, so the box gets the chance to drop the letter; 5 is what must be
        // stored.
        typeInto(dlg->txtJf, "5a");
        dlg->cmdOK->click();
    });
    w->cmdZdjf->click();
    EXPECT_EQ(tsjf("S1"), QString("5"));
    EXPECT_EQ(w->lvSp->text(0, 2), QString("5"));

    // The rows run in order on the same item and build on each other: the cancelled 9 must leave
    // the -1 written by the empty box before it. For "007" the database holds 7, while the cell
    // keeps the text as typed.
    struct Case {
        const char* typed;
        bool ok;
        const char* stored;
        const char* cell;
    } cases[] = {
        {"0", true, "0", "0"},
        {"007", true, "7", "007"},
        {"2147483647", true, "2147483647", "2147483647"},
        {"", true, "-1", "没有特殊指定积分"},  // an empty box clears
        {"9", false, "-1", "没有特殊指定积分"},
    };
    for (const Case& c : cases) {
        give(c.typed, c.ok);
        EXPECT_EQ(tsjf("S1"), QString(c.stored)) << c.typed;
        EXPECT_EQ(w->lvSp->text(0, 2), QString(c.cell)) << c.typed;
    }

    // The dialog starts from the cell, selected; the title bar cancels.
    w->lvSp->selectRow(1);
    onModal([](QDialog* d) {
        auto* dlg = static_cast<frmZdjf*>(d);
        EXPECT_EQ(dlg->txtJf->selectedText(), QString("0"));
        dlg->txtJf->setText("3");
        dlg->close();
    });
    // Selected again because the signal below is emitted directly, without the mouse press that
    // would normally select a row.
    w->lvSp->selectRow(1);
    emit w->lvSp->listDoubleClicked();
    EXPECT_EQ(tsjf("S2"), QString("0"));

    // Clearing takes effect at once; the empty prompt list at the end shows that no question was
    // asked.
    w->cmdQcjf->click();
    EXPECT_EQ(tsjf("S2"), QString("-1"));
    EXPECT_EQ(w->lvSp->text(1, 2), QString("没有特殊指定积分"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SpecialPointsTest, PointsBeyondTheColumnAreRefused) {
    onModal([](QDialog* d) {
        auto* dlg = static_cast<frmZdjf*>(d);
        dlg->txtJf->setText("2147483648");
        // Removes any selection, so the selected text seen after the click must come from the
        // refusal.
        dlg->txtJf->deselect();
        dlg->cmdOK->click();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_FALSE(dlg->IsOK);
        EXPECT_EQ(dlg->txtJf->selectedText(), QString("2147483648"));
        // The dialog is still open after the refusal, so the same handler can accept a smaller
        // number, and 12 is what gets stored.
        dlg->txtJf->setText("12");
        dlg->cmdOK->click();
    });
    w->cmdZdjf->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QString("指定积分不能大于2147483647！"));
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
    EXPECT_EQ(tsjf("S1"), QString("12"));
}

TEST_F(SpecialPointsTest, TheSettingsButtonOpensTheWindow) {
    onModal([](QDialog* d) {
        // A newly opened window has no category chosen, hence no rows. Escape then closes it, so
        // that openSpecialPoints can return.
        EXPECT_EQ(static_cast<frmSpjf*>(d)->lvSp->rowCount(), 0);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    openSpecialPoints(nullptr);
    EXPECT_EQ(modalsSeen, std::vector<QString>({"frmSpjf"}));
}

}  // namespace
