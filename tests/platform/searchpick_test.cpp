/*
 * Drives a search box, and the panel that offers its hits, with simulated keys and clicks on a
 * shown dialog. Every test builds a Window, gives its PickPanel some rows through offer where the
 * panel matters, and checks focus, position and signal counts. The dialog's default button serves
 * as a detector: QDialog clicks it for an Enter that no child has consumed, so a click count of
 * zero shows that the key stopped where it should.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "platform/controls.h"
#include "platform/reportlist.h"
#include "platform/searchpick.h"

namespace {

// Row i reads M followed by i, so hits(2) gives M0 and M1; hits(0) is the search that found
// nothing.
std::vector<QStringList> hits(int n) {
    std::vector<QStringList> rows;
    for (int i = 0; i < n; ++i) rows.push_back({QString("M%1").arg(i), QString("会员%1").arg(i)});
    return rows;
}

// A window with a search box over a list, as the windows that pick a member or goods have.
struct Window {
    // Parent of the controls below, which are held by plain pointers: Qt deletes them with the
    // dialog, so nothing here deletes them.
    QDialog dialog;
    QPushButton* byDefault = defaultButton(&dialog, "cmdOK", "确定(&O)");
    int searches = 0;
    // The callback keeps `this`, so a Window has to stay at the address where it was built.
    SearchControls search = searchControls(&dialog, "卡号：", "txtIDName", "cmdFind", "查询(&F)",
                                           [this] { ++searches; });
    ReportList* lines = new ReportList(&dialog);

    explicit Window(const PickPanel::Setup& setup)
        : pick(new PickPanel(&dialog, search.box, setup)) {
        auto* top = new QVBoxLayout(&dialog);
        top->addLayout(searchRow(search, true));
        // Only the search row, the list and the button go into the layout; the panel is left out
        // because it lies over them.
        top->addWidget(lines, 1);
        top->addWidget(byDefault);
        dialog.resize(500, 400);
        dialog.show();
        // QApplication::focusWidget() gives a widget only while a window of the application is
        // active, and the focus checks below depend on it.
        QApplication::setActiveWindow(&dialog);
    }
    // Declared after search because its initialiser reads search.box: members are built in
    // declaration order, whatever the constructor's list says.
    PickPanel* pick;
};

TEST(SearchControlsTest, EnterAndTheButtonSearchAndEnterPressesNothingElse) {
    Window w({.headers = {"卡号", "姓名"}});
    QSignalSpy pressed(w.byDefault, &QPushButton::clicked);
    EXPECT_EQ(w.search.box->objectName(), "txtIDName");
    EXPECT_EQ(w.search.button->objectName(), "cmdFind");
    EXPECT_EQ(w.search.caption->buddy(), w.search.box);
    QTest::keyClick(w.search.box, Qt::Key_Return);
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tried; with
    // the click that makes three searches.
    QTest::keyClick(w.search.box, Qt::Key_Enter, Qt::KeypadModifier);
    w.search.button->click();
    EXPECT_EQ(w.searches, 3);
    EXPECT_EQ(pressed.count(), 0);  // Enter in the search box is the search's alone
    // A push button in a QDialog is autoDefault unless told otherwise, and would then answer Enter
    // when it has the focus.
    EXPECT_FALSE(w.search.button->autoDefault());
}

TEST(PickPanelTest, ShowsOnlyWhenTheHitsWaitForAChoice) {
    struct Case {
        const char* name;
        int hits;
        // The fewest hits for which the panel stays open: one hit is hidden at 2 but shown at 1.
        int showFrom;
        bool shown;
    };
    const Case cases[] = {
        {"no hit", 0, 2, false},
        {"one hit is taken at once", 1, 2, false},
        {"several hits wait", 2, 2, true},
        {"one hit waits where even one does", 1, 1, true},
        {"no hit never waits", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w({.headers = {"卡号", "姓名"}});
        w.pick->frame->show();  // a panel left open by the search before
        // The count comes back and the list is filled even when the panel stays hidden, so a
        // single hit can be read from the list.
        EXPECT_EQ(w.pick->offer(hits(c.hits), c.showFrom), c.hits);
        EXPECT_EQ(w.pick->list->rowCount(), c.hits);
        EXPECT_EQ(w.pick->frame->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(QApplication::focusWidget(), w.pick->list);
        }
    }
}

TEST(PickPanelTest, LiesOverTheWindowJustUnderItsSearchBox) {
    Window w({.headers = {"卡号", "姓名"}});
    EXPECT_EQ(w.pick->frame->objectName(), "picSel");
    EXPECT_EQ(w.pick->list->objectName(), "lvSel");
    EXPECT_STREQ(w.pick->frame->metaObject()->className(), "QFrame");  // styled as any panel
    w.pick->showUnder(w.search.box);
    w.pick->offer(hits(3));
    // Both positions must be in the dialog's coordinates. bottomLeft() is the box's last pixel
    // row, so for a box 24 high at y 0 it gives 23, the panel starts at 25 and one row stays free.
    const QPoint boxBottom = w.search.box->mapTo(&w.dialog, w.search.box->rect().bottomLeft());
    EXPECT_EQ(w.pick->frame->pos(), boxBottom + QPoint(0, 2));
    EXPECT_TRUE(w.pick->frame->isVisible());
}

TEST(PickPanelTest, ChoosesOnOkADoubleClickAnywhereOrEnterOnARow) {
    Window w({.headers = {"卡号", "姓名"}, .okCaption = "确定(&O)"});
    EXPECT_EQ(w.pick->ok->objectName(), "cmdSelOK");
    EXPECT_EQ(w.pick->ok->text(), "确定(&O)");
    EXPECT_EQ(w.pick->cancel->objectName(), "cmdSelCC");
    EXPECT_EQ(w.pick->cancel->text(), "取消");
    // Without a quantityName in the setup there is no box, and the pointer is null.
    EXPECT_EQ(w.pick->quantity, nullptr);
    QSignalSpy chosen(w.pick, &PickPanel::chosen);
    QSignalSpy cancelled(w.pick, &PickPanel::cancelled);
    QSignalSpy pressed(w.byDefault, &QPushButton::clicked);
    w.pick->offer(hits(2));

    w.pick->ok->click();
    EXPECT_EQ(chosen.count(), 1);
    QTest::keyClick(w.pick->list, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 2);
    // Below the last row: the selected row is chosen all the same.
    const QWidget* view = w.pick->list->viewport();
    // Item views take mouse events through their viewport, so the double click is sent there and
    // not to the list itself.
    QTest::mouseDClick(w.pick->list->viewport(), Qt::LeftButton, {}, QPoint(5, view->height() - 3));
    EXPECT_EQ(chosen.count(), 3);
    w.pick->cancel->click();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(chosen.count(), 3);
    EXPECT_EQ(pressed.count(), 0);
    // Neither button is pressed by Enter in a box of the window.
    EXPECT_FALSE(w.pick->ok->autoDefault());
    EXPECT_FALSE(w.pick->cancel->autoDefault());
}

TEST(PickPanelTest, AQuantityBoxTakesEnterOnARowAndChoosesOnItsOwnEnter) {
    Window w({.headers = {"编号", "名称"},
              .quantityName = "txtSelNum",
              .quantityCaption = "购买数量："});
    QLineEdit* qty = w.pick->quantity;
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->objectName(), "txtSelNum");
    EXPECT_EQ(qty->text(), "1");
    EXPECT_EQ(w.pick->frame->findChild<QLabel*>()->buddy(), qty);
    // The row reads caption, box, OK, Cancel, then a control of the window's own;
    // Tab goes the same way from the list.
    auto* extra = plainButton(w.pick->frame, "cmdNewSp", "新增商品");
    w.pick->addToButtons(extra);
    w.pick->frame->resize(500, 200);
    // Showing the frame also lets its layout place the buttons, so the x positions are compared
    // only after this.
    w.pick->offer(hits(2));
    EXPECT_LT(qty->x(), w.pick->ok->x());
    EXPECT_LT(w.pick->ok->x(), w.pick->cancel->x());
    EXPECT_GT(extra->x(), w.pick->cancel->x() + w.pick->cancel->width());
    // Qt's default Tab order is the order of creation, which children() reflects as long as
    // nothing is raised or lowered.
    const QObjectList& made = w.pick->frame->children();
    EXPECT_LT(made.indexOf(w.pick->list), made.indexOf(qty));
    EXPECT_LT(made.indexOf(qty), made.indexOf(w.pick->ok));
    EXPECT_LT(made.indexOf(w.pick->ok), made.indexOf(w.pick->cancel));
    QSignalSpy chosen(w.pick, &PickPanel::chosen);
    QSignalSpy pressed(w.byDefault, &QPushButton::clicked);

    qty->setText("25");
    QTest::keyClick(w.pick->list, Qt::Key_Return);
    // The first Enter only moves to the box and selects its 25, so that typing replaces it; the
    // second Enter, in the box, chooses.
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), qty);
    EXPECT_EQ(qty->selectedText(), "25");
    QTest::keyClick(qty, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(pressed.count(), 0);
}

}  // namespace
