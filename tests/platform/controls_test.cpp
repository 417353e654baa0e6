/*
 * Real dialogs are shown with the button row from okCancelRow and worked by key and click, to pin
 * its names, captions, order and response to Enter. The key goes to a line edit, from where
 * QDialog looks for a button to press, and signal spies count the presses.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "platform/controls.h"

namespace {

// A dialog whose reject does something of its own, as the login's does.
class Dialog : public QDialog {
public:
    // Counting the calls shows that Cancel goes through the overridden reject, which a result of
    // Rejected alone would not prove.
    int rejects = 0;
    void reject() override {
        ++rejects;
        QDialog::reject();
    }
};

TEST(DialogButtonsTest, OkIsTheDefaultAndCancelRejectsAsEscDoes) {
    Dialog d;
    auto* box = new QLineEdit(&d);
    const DialogButtons b = okCancelRow(
        &d,
        {.okName = "cmdAdd", .okCaption = QStringLiteral("添加(&A)"), .cancelName = "dcButton1"});
    auto* top = new QVBoxLayout(&d);
    top->addWidget(box);
    top->addLayout(b.row);
    d.show();
    EXPECT_EQ(b.ok->objectName(), "cmdAdd");
    EXPECT_EQ(b.ok->text(), QStringLiteral("添加(&A)"));
    EXPECT_EQ(b.cancel->objectName(), "dcButton1");
    EXPECT_EQ(b.cancel->text(), QStringLiteral("取消(&C)"));
    // Right-aligned, OK first.
    ASSERT_EQ(b.row->count(), 3);
    EXPECT_NE(b.row->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(b.row->itemAt(1)->widget(), b.ok);
    EXPECT_EQ(b.row->itemAt(2)->widget(), b.cancel);

    QSignalSpy ok(b.ok, &QPushButton::clicked);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(ok.count(), 1);
    // A focused button with autoDefault takes over as the default, so with it off Enter stays with
    // OK.
    EXPECT_FALSE(b.cancel->autoDefault());
    b.cancel->click();
    EXPECT_EQ(d.rejects, 1);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(ok.count(), 1);
}

TEST(DialogButtonsTest, WithoutADefaultEnterInABoxPressesNothing) {
    QDialog d;
    auto* box = new QLineEdit(&d);
    // QDialog gives its push buttons autoDefault, and Enter can press such a button even when no
    // default is set. The zero count below therefore needs more than leaving OK without the
    // default.
    const DialogButtons b = okCancelRow(&d, {.okIsDefault = false});
    auto* top = new QVBoxLayout(&d);
    top->addWidget(box);
    top->addLayout(b.row);
    d.show();
    EXPECT_EQ(b.ok->objectName(), "cmdOK");
    EXPECT_EQ(b.ok->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(b.cancel->objectName(), "cmdCC");
    QSignalSpy ok(b.ok, &QPushButton::clicked);
    QSignalSpy cancel(b.cancel, &QPushButton::clicked);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(ok.count() + cancel.count(), 0);
    EXPECT_TRUE(d.isVisible());
}

}  // namespace
