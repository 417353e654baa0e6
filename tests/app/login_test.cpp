/*
 * Drives the login window against a test database, from loading its list of administrators to
 * opening the main window, and checks the start-up reading of settings beneath it. A test calls
 * Form_Load first, since that reads the database and fills the window, and then logs in through
 * the real controls. The outcome is read from three places: mainWindow(), which stays null until a
 * login succeeds, the shared session(), and the recorded prompts. The later tests damage, remove
 * or lock the database and expect a database error there, not the message for a wrong password.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/frmLogin.h"
#include "app/frmMain.h"
#include "app/startup.h"
#include "core/appdb.h"
#include "core/password.h"
#include "core/session.h"
#include "core/sysinfo.h"
#include "platform/clock.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

// Adds Clerk, with the password "pass", to the "admin" that the shop data already holds without a
// password. One of Clerk's rights is off, so a test can tell rights read from the row from a full
// set.
class LoginTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        ASSERT_TRUE(appdb::conn().exec(
            "INSERT INTO admintb (adminname, adminpwd, adminper) VALUES (?, ?, ?)",
            QString("Clerk"), password::forAdmin("pass"), QString("1101111111")));
    }
    // Sets the edit text instead of choosing an item, so names missing from the list or written in
    // another case can be tried. The click runs the whole attempt before it returns, and callers
    // can check the result at once.
    void login(frmLogin& w, const QString& name, const QString& pwd) {
        w.comAdminID->setEditText(name);
        w.txtAdminPWD->setText(pwd);
        w.cmdLogin->click();
    }
};

TEST_F(LoginTest, LoadListsAdministratorsAndStartsWithAdmin) {
    frmLogin w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.windowTitle(), QString("澄峦会员管理系统 - 管理员登陆"));
    ASSERT_EQ(w.comAdminID->count(), 2);
    EXPECT_EQ(w.comAdminID->itemText(0), QString("admin"));
    EXPECT_EQ(w.comAdminID->itemText(1), QString("Clerk"));
    EXPECT_EQ(w.comAdminID->currentText(), QString("admin"));
    EXPECT_EQ(w.txtAdminPWD->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w.cmdLogin->isDefault());
    // The interface settings are in the session as soon as the window has loaded, before anyone
    // logs in.
    EXPECT_EQ(session().UiIndex, 19);
    EXPECT_FALSE(session().AeroOn);
}

TEST_F(LoginTest, AdminWithoutPasswordOpensTheMainWindow) {
    // Pinned before the login so that LoginTime can be compared exactly.
    clk::pin(QDateTime(QDate(2024, 2, 29), QTime(8, 30, 0)));
    frmLogin w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    login(w, "admin", "");
    ASSERT_NE(w.mainWindow(), nullptr);
    EXPECT_TRUE(w.mainWindow()->isVisible());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.mainWindow()->windowTitle(), QString("澄峦会员管理系统 - [当前管理员：admin]"));
    EXPECT_EQ(session().AdminName, QString("admin"));
    EXPECT_EQ(session().AdminPer, QString("1111111111"));
    EXPECT_EQ(session().LoginTime, QDateTime(QDate(2024, 2, 29), QTime(8, 30, 0)));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(LoginTest, RefusalsKeepTheNameEmptyThePasswordAndChangeNothing) {
    frmLogin w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    // QApplication::focusWidget() is null while no window is active, so the focus check below
    // needs this.
    QApplication::setActiveWindow(&w);
    // A marker that would be overwritten if a refused attempt touched the session.
    session().AdminName = "before";
    // The cases are a password in the wrong case, one with a trailing space, an empty one for an
    // account that has one, an unknown name, and a password for an account that has none. All five
    // must get the same message.
    struct Case {
        const char* name;
        const char* pwd;
    } cases[] = {
        {"Clerk", "PASS"}, {"Clerk", "pass "}, {"Clerk", ""}, {"nobody", ""}, {"admin", "x"}};
    for (const Case& c : cases) {
        prompts.clear();
        login(w, c.name, c.pwd);
        ASSERT_EQ(prompts.shown.size(), 1u) << c.name;
        EXPECT_EQ(prompts.shown[0].text, QString("您输入的管理员账号或密码有误！"));
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
        EXPECT_EQ(w.comAdminID->currentText(), QString(c.name));
        EXPECT_EQ(w.txtAdminPWD->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), w.txtAdminPWD);
        EXPECT_EQ(w.mainWindow(), nullptr);
    }
    EXPECT_EQ(session().AdminName, QString("before"));
    EXPECT_FALSE(session().LoginTime.isValid());
}

// The search for the name ignores case, but the session and the title keep "CLERK" as typed, while
// the rights come from Clerk's row.
TEST_F(LoginTest, NameInOtherCaseFindsTheRowAndIsKeptAsTyped) {
    frmLogin w;
    ASSERT_TRUE(w.Form_Load());
    login(w, "CLERK", "pass");
    ASSERT_NE(w.mainWindow(), nullptr);
    EXPECT_EQ(session().AdminName, QString("CLERK"));
    EXPECT_EQ(session().AdminPer, QString("1101111111"));
    EXPECT_EQ(w.mainWindow()->windowTitle(), QString("澄峦会员管理系统 - [当前管理员：CLERK]"));
}

TEST_F(LoginTest, EnterLogsInAndEscLeaves) {
    frmLogin w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    // Nothing needs typing: Form_Load has chosen "admin", whose password is empty, and Enter in
    // the password box presses the default button.
    QTest::keyClick(w.txtAdminPWD, Qt::Key_Return);
    ASSERT_NE(w.mainWindow(), nullptr);
    w.mainWindow()->keepRunningOnClose = true;
    w.mainWindow()->close();

    frmLogin other;
    ASSERT_TRUE(other.Form_Load());
    other.show();
    QTest::keyClick(other.comAdminID, Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.mainWindow(), nullptr);

    // Enter on the focused cancel button cancels; it does not press the default button.
    frmLogin third;
    ASSERT_TRUE(third.Form_Load());
    third.show();
    QApplication::setActiveWindow(&third);
    third.cmdExit->setFocus();
    QTest::keyClick(third.cmdExit, Qt::Key_Return);
    EXPECT_FALSE(third.isVisible());
    EXPECT_EQ(third.mainWindow(), nullptr);
}

// An editable QComboBox completes what is typed unless told otherwise, and "Cl" would then log in
// as Clerk. Enter there could also reach both the box and the default button, so the single prompt
// shows that one attempt was made.
TEST_F(LoginTest, NameBoxTakesTheTypedNameAndEnterTriesOnce) {
    frmLogin w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    QApplication::setActiveWindow(&w);
    w.comAdminID->setFocus();
    w.comAdminID->clearEditText();
    QTest::keyClicks(w.comAdminID, "Cl");  // a prefix of "Clerk" is not completed to it
    EXPECT_EQ(w.comAdminID->currentText(), QString("Cl"));
    w.txtAdminPWD->setText("pass");
    QTest::keyClick(w.comAdminID, Qt::Key_Return);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(w.mainWindow(), nullptr);

    w.comAdminID->setEditText("Clerk");
    // Set again because the refusal above emptied the box.
    w.txtAdminPWD->setText("pass");
    QTest::keyClick(w.comAdminID, Qt::Key_Return);
    ASSERT_NE(w.mainWindow(), nullptr);
    w.mainWindow()->keepRunningOnClose = true;
    w.mainWindow()->close();
}

TEST_F(LoginTest, StartUpRefusesADamagedDatabase) {
    struct Case {
        const char* sql;
        const char* needle;
    } cases[] = {
        {"DELETE FROM sysinfo WHERE infokey = 'ui'", "ui"},
        {"DELETE FROM sysinfo WHERE infokey = 'aero'", "aero"},
        {"UPDATE sysinfo SET keyvalue = 'abc' WHERE infokey = 'ui'", "abc"},
    };
    for (const Case& c : cases) {
        // Each case damages the table inside its own transaction, so the next one starts from
        // whole data, even though all work on the same connection.
        db::Transaction t(appdb::conn());
        ASSERT_TRUE(appdb::conn().execScript(c.sql));
        const auto loaded = startup::load();
        ASSERT_TRUE(loaded.failed()) << c.sql;
        // The error must name what is wrong: the key when its row is missing, the value when it
        // cannot be read.
        EXPECT_TRUE(loaded.error().contains(c.needle)) << loaded.error().toStdString();
    }  // each guard rolls its damage back

    frmLogin w;
    {
        // Committed, unlike the cases above, so the damage outlasts this block and Form_Load meets
        // it.
        db::Transaction t(appdb::conn());
        ASSERT_TRUE(appdb::conn().execScript("DELETE FROM sysinfo WHERE infokey = 'ui'"));
        ASSERT_TRUE(t.commit());
    }
    EXPECT_FALSE(w.Form_Load());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
}

// A number outside the range becomes 19, as 25 and -1 do, and a fraction is cut off, so "2.7"
// gives 2. Text that is not wholly a number gives no value, so "1x" is not read as 1.
TEST(StartupUi, SkinNumberRules) {
    struct Case {
        const char* text;
        std::optional<int> want;
    } cases[] = {{"0", 0},
                 {"18", 18},
                 {"19", 19},
                 {"2.7", 2},
                 {"25", 19},
                 {"-1", 19},
                 {"abc", std::nullopt},
                 {"", std::nullopt},
                 {"1x", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(startup::parseUi(c.text), c.want) << c.text;
}

TEST_F(LoginTest, MissingDatabaseIsReportedBeforeTheLoginWindow) {
    // Closed first, so that Form_Load has to open the database anew and finds no file.
    appdb::conn().close();
    QFile::remove(home() + "/quorix.zdb");
    frmLogin w;
    EXPECT_FALSE(w.Form_Load());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("quorix.zdb"));
}

TEST_F(LoginTest, ADatabaseAnotherProgramHoldsIsNotAWrongKey) {
    appdb::conn().close();
    db::Database other;  // another program writing the shop
    ASSERT_TRUE(other.open(home() + "/quorix.zdb", appdb::key()));
    // BEGIN EXCLUSIVE takes the lock at once, without waiting for a first write. The message must
    // then speak of another program and not of the key.
    ASSERT_TRUE(other.execScript("BEGIN EXCLUSIVE"));
    frmLogin w;
    EXPECT_FALSE(w.Form_Load());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.last().contains("正在被其他程序使用")) << prompts.last().toStdString();
    EXPECT_FALSE(prompts.last().contains("密钥"));
    ASSERT_TRUE(other.execScript("ROLLBACK"));
    prompts.clear();
    // The same window loads once the lock is gone, so a failed load can be tried again.
    EXPECT_TRUE(w.Form_Load());
    EXPECT_TRUE(prompts.shown.empty());
}

// The administrator's row that cannot be read is an error, never "wrong name or password", and
// nobody is logged in.
TEST_F(LoginTest, AnUnreadableAdministratorIsNotAWrongPassword) {
    frmLogin w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    {
        // Taken after Form_Load, so only the login meets the lock, and released at the end of the
        // block, before the second attempt.
        OutsideLock lock;
        login(w, "Clerk", "pass");
    }
    expectOneDbError(prompts, "login");
    EXPECT_EQ(w.mainWindow(), nullptr);
    EXPECT_EQ(w.txtAdminPWD->text(), QString("pass"));  // kept for another try
    login(w, "Clerk", "pass");
    EXPECT_NE(w.mainWindow(), nullptr);
}

TEST_F(LoginTest, AWeakerStoredHashIsMadeAgainAfterASuccessfulLogin) {
    // The iteration count stays in force until it is set again, so it goes back to 1000 before the
    // login; otherwise the hash made with 500 would not count as weak.
    password::setIterations(500);
    const QString weak = password::forAdmin("pass");
    password::setIterations(1000);
    ASSERT_TRUE(
        appdb::conn().exec("UPDATE admintb SET adminpwd = ? WHERE adminname = 'Clerk'", weak));
    frmLogin w;
    ASSERT_TRUE(w.Form_Load());
    login(w, "Clerk", "wrong");
    // A failed attempt must leave the stored hash alone, since only a correct password can be
    // hashed anew.
    EXPECT_EQ(dbValue("SELECT adminpwd FROM admintb WHERE adminname = 'Clerk'"), weak);
    w.show();
    login(w, "Clerk", "pass");
    ASSERT_NE(w.mainWindow(), nullptr);
    const QString now = dbValue("SELECT adminpwd FROM admintb WHERE adminname = 'Clerk'");
    EXPECT_NE(now, weak);
    // The stored text carries its iteration count between dollar signs, which shows that the new
    // hash was made with 1000. The checks after it make sure the same password still opens the
    // account.
    EXPECT_TRUE(now.contains("$1000$")) << now.toStdString();
    EXPECT_FALSE(password::needsRehash(now));
    EXPECT_TRUE(password::adminAccepts("pass", now));
}

}  // namespace
