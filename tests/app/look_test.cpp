/*
 * These tests check what a user sees before doing any work: masked password boxes and Chinese
 * texts. The first builds the forms that hold password boxes and types the same text into each
 * box. The second lets the start-up code set the default locale, then reads a date and two button
 * captions through Qt.
 */
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "app/frmChMyPwd.h"
#include "app/frmChPwd.h"
#include "app/frmLogin.h"
#include "app/frmNewAdmin.h"
#include "app/program.h"
#include "members/frmAEMber.h"
#include "members/frmPwd.h"
#include "support/testenv.h"

namespace {

class LookTest : public ShopTest {};

TEST_F(LookTest, EveryPasswordBoxShowsAStarPerCharacter) {
    frmLogin login;
    frmNewAdmin add;
    frmChPwd set("admin");
    frmChMyPwd mine;
    frmAEMber member;
    frmPwd card;
    for (QLineEdit* box :
         {login.txtAdminPWD, add.txtPwd, add.txtPwd2, set.txtPwd, set.txtPwd2, mine.txtOldPwd,
          mine.txtPwd, mine.txtPwd2, member.txtPwd, member.txtPwd2, card.txtPwd}) {
        typeInto(box, "ab1");
        // The display must be masked while text() still returns what was typed, because the forms
        // compare and store the real characters.
        EXPECT_EQ(box->displayText(), QString("***")) << box->objectName().toStdString();
        EXPECT_EQ(box->text(), QString("ab1"));
    }
}

// Dates, numbers and Qt's own buttons are Chinese whatever locale the machine runs in.
TEST_F(LookTest, StartUpMakesChineseTheDefaultLocale) {
    const QLocale before;
    setUpChinese(*qApp);
    const QLocale now;
    EXPECT_EQ(now.name(), QString("zh_CN"));
    EXPECT_EQ(now.toString(QDate(2024, 2, 29), QLocale::ShortFormat), QString("2024/2/29"));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString("是(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QString("否(&N)"));
    // The default locale belongs to the process, so the old one goes back before other tests run.
    QLocale::setDefault(before);
}

}  // namespace
