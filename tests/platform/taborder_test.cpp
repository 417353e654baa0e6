/*
 * Builds a dialog whose controls are created in an order unlike the one they are laid out in, lets
 * TabFollowsLayout set the Tab order, then walks the focus chain and compares object names. Grid,
 * group box and button row are nested, so the order has to hold across all of them.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/controls.h"
#include "platform/taborder.h"

namespace {

// The controls Tab reaches from the first, by the focus chain.
QStringList chain(QWidget* window, QWidget* first) {
    QStringList names{first->objectName()};
    // The focus chain is a ring that also holds labels and the window itself; the walk ends on
    // coming back to `first`, and the test drops what Tab doesn't stop at.
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w != window) names << w->objectName();
    return names;
}

TEST(TabOrderTest, FollowsTheLayoutWhateverTheOrderTheControlsWereMadeIn) {
    QDialog d;
    // Made last to first: without the layout's order, Tab would run backwards.
    auto* cancel = plainButton(&d, "cmdCC", "取消");
    auto* ok = plainButton(&d, "cmdOK", "确定");
    auto* group = new QGroupBox("选填", &d);
    auto* remark = named(new QLineEdit(group), "txtPs");
    auto* hidden = named(new QLineEdit(group), "txtHidden");
    hidden->hide();  // takes its place for when it shows
    auto* code = named(new QLineEdit(&d), "txtID");
    auto* price = named(new QLineEdit(&d), "txtXsdj");
    auto* name = named(new QLineEdit(&d), "txtName");
    auto* category = named(new QLineEdit(&d), "comLb");

    auto* grid = new QGridLayout;  // two columns, filled column by column
    grid->addWidget(new QLabel("类别", &d), 0, 0);
    grid->addWidget(category, 0, 1);
    // Added before txtID but expected after it: cells count row by row, comLb and txtID first,
    // then txtName and txtXsdj.
    grid->addWidget(name, 1, 1);
    grid->addWidget(code, 0, 2);
    grid->addWidget(price, 1, 2);
    auto* form = new QFormLayout(group);
    form->addRow("备注", remark);
    form->addRow("另", hidden);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* top = new QVBoxLayout(&d);
    top->addLayout(grid);
    top->addWidget(group);
    top->addLayout(buttons);

    TabFollowsLayout(&d);
    EXPECT_EQ(chain(&d, category).join(' ').toStdString(),
              "comLb txtID txtName txtXsdj txtPs txtHidden cmdOK cmdCC");
}

}  // namespace
