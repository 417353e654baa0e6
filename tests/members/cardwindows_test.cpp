/*
 * Drives the password prompt and the remark window with simulated clicks and keys and checks both
 * their state and the mber table. Hashes are written straight by SQL, messages are caught in
 * prompts and counted, the prompt's answer is read from IsOK, and the remark window takes its card
 * from link.now.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/password.h"
#include "members/frmMberPs.h"
#include "members/frmPwd.h"
#include "memberfixture.h"
#include "support/shopdata.h"

namespace {

using enum CardKind;

using CardWindows = MemberTest;

TEST_F(CardWindows, PasswordPromptAcceptsOnlyTheExactPassword) {
    member("C01", Czk);
    ASSERT_TRUE(
        appdb::conn().exec("UPDATE mber SET pwd = ? WHERE id = 'C01'", password::hash("Abc 1")));
    frmPwd p;
    EXPECT_EQ(p.windowTitle(), "会员卡密码");
    // The card is stored as C01: its number is found without regard to case, unlike the password.
    p.MberID = "c01";
    p.show();
    for (const char* wrong : {"abc 1", "Abc1", "Abc 1 ", ""}) {
        prompts.clear();
        p.txtPwd->setText(wrong);
        p.cmdOK->click();
        EXPECT_EQ(prompts.last(), "密码错误！") << wrong;
        EXPECT_FALSE(p.IsOK);
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(p.txtPwd->selectedText(), QString(wrong));
    }
    p.txtPwd->setText("Abc 1");
    QTest::keyClick(p.txtPwd, Qt::Key_Return);
    EXPECT_TRUE(p.IsOK);
    EXPECT_FALSE(p.isVisible());

    // Cancel, the close box and a card that is gone leave the answer no.
    frmPwd cancelled;
    cancelled.MberID = "C01";
    cancelled.show();
    cancelled.txtPwd->setText("Abc 1");
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_FALSE(cancelled.IsOK);
    frmPwd gone;
    gone.MberID = "X9";
    gone.show();
    gone.cmdOK->click();
    EXPECT_FALSE(gone.IsOK);
    EXPECT_TRUE(gone.isVisible());
    // The one prompt is left from the empty password, the last wrong try after a clear(); so the
    // missing card was refused without a message.
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(CardWindows, PasswordPromptSaysWhenTheCardCannotBeReadAndStrengthensOldHashes) {
    member("C01", Czk);
    // A hash made with 500 rounds counts as outdated once the setting is 1000.
    password::setIterations(500);
    const QString weak = password::hash("Abc 1");
    password::setIterations(1000);
    ASSERT_TRUE(appdb::conn().exec("UPDATE mber SET pwd = ? WHERE id = 'C01'", weak));
    frmPwd p;
    p.MberID = "C01";
    p.show();
    p.txtPwd->setText("Abc 1");
    {
        OutsideLock lock;  // another program holds the file: an error, never "wrong password"
        p.cmdOK->click();
    }
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompts.shown[0].title, "错误提示");
    EXPECT_FALSE(p.IsOK);
    EXPECT_TRUE(p.isVisible());

    // The same text passes once the lock is gone, and the successful check also replaces the weak
    // hash.
    p.cmdOK->click();
    EXPECT_TRUE(p.IsOK);
    const QString now = dbValue("SELECT pwd FROM mber WHERE id = 'C01'");
    EXPECT_NE(now, weak);
    EXPECT_FALSE(password::needsRehash(now));
    EXPECT_TRUE(password::verify("Abc 1", now));
}

TEST_F(CardWindows, RemarkOfTheShownMemberIsReadAndWrittenAsTyped) {
    member("A01");
    ASSERT_TRUE(appdb::conn().exec("UPDATE mber SET ps = NULL WHERE id = 'A01'"));
    link.now = "A01";
    {
        frmMberPs w;
        EXPECT_EQ(w.windowTitle(), "会员备注信息");
        EXPECT_EQ(w.txtPs->toPlainText(), "");
        w.txtPs->setPlainText("第一行\n第二行");
        w.cmdCC->click();
        EXPECT_EQ(column("A01", "ps"), "");
    }
    {
        frmMberPs w;
        w.txtPs->setPlainText("第一行\n第二行");
        w.cmdAdd->click();
        EXPECT_EQ(column("A01", "ps"), "第一行\n第二行");
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    frmMberPs again;
    EXPECT_EQ(again.txtPs->toPlainText(), "第一行\n第二行");
    again.txtPs->clear();
    again.cmdAdd->click();
    // Counted in SQL because column() gives an empty text for NULL too, and NULL = '' matches no
    // row; the remark is now empty, not NULL.
    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = 'A01' AND ps = ''"), 1);
}

}  // namespace
