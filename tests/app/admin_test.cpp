/*
 * Drives the administrator windows as an operator would, with typed text, clicks and keys, and
 * compares the prompts, the widgets and the stored rows with what is expected. The fixture logs in
 * as admin with ten rights; addRow seeds the table, and row and names read it back through
 * adminstore. Messages are collected in prompts and opened dialogs in modalsSeen. A dialog that a
 * click opens is handled by a callback, which has to be registered with onModal before that click.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/adminstore.h"
#include "app/frmAdmin.h"
#include "app/frmChMyPwd.h"
#include "app/frmChPwd.h"
#include "app/frmLogin.h"
#include "app/frmNewAdmin.h"
#include "core/appdb.h"
#include "core/password.h"
#include "core/session.h"
#include "core/shared.h"
#include "mainfixture.h"
#include "support/testenv.h"

namespace {

class AdminTest : public ShopTest {
protected:
    // The session is filled after the base set-up, so a test that needs another administrator or
    // other rights changes it afterwards.
    void SetUp() override {
        ShopTest::SetUp();
        session().AdminName = "admin";
        session().AdminPer = "1111111111";
    }
    // Inserts with plain SQL, so a rights string shorter than ten characters can be seeded as it
    // stands, while the password still goes through the regular encoding. A failed insert ends
    // only this helper, not the calling test.
    static void addRow(const QString& name, const QString& pwd, const QString& per) {
        ASSERT_TRUE(appdb::conn().exec(
            "INSERT INTO admintb (adminname, adminpwd, adminper) VALUES (?, ?, ?)", name,
            password::forAdmin(pwd), per));
    }
    // A missing row or failed read is recorded as a test failure, and an empty row is returned so
    // that the caller can go on without touching an absent value.
    static AdminRow row(const QString& name) {
        const auto r = adminstore::find(appdb::conn(), name);
        EXPECT_TRUE(r.has_value()) << name.toStdString();
        return r.value_or(AdminRow{});
    }
    static QStringList names() { return adminstore::names(appdb::conn()).value_or({}); }
    // The ticks of the rights list as a permission string.
    static QString ticks(const frmAdmin& w) {
        // Character i stands for list row i, so "1011111111" means that only the second right is
        // unticked.
        QString s;
        for (int i = 0; i < w.lstPer->count(); ++i)
            s += w.lstPer->item(i)->checkState() == Qt::Checked ? '1' : '0';
        return s;
    }
    // Demands exactly one entry of that name before clicking. The click goes to the viewport,
    // because that is the widget of an item view that receives mouse events and whose coordinates
    // visualItemRect uses. A failed assertion leaves only this helper.
    static void select(frmAdmin& w, const QString& name) {
        const auto found = w.lstAdmin->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(w.lstAdmin->viewport(), Qt::LeftButton, {},
                          w.lstAdmin->visualItemRect(found[0]).center());
    }
    static QString selected(const frmAdmin& w) {
        const auto items = w.lstAdmin->selectedItems();
        return items.isEmpty() ? QString() : items[0]->text();
    }
    // Toggles the tick of right n (1..10) with the keyboard, as an operator does.
    static void toggle(frmAdmin& w, int n) {
        // Rights count from 1 and rows from 0, hence the shift. The key goes to the list itself,
        // so a disabled list keeps its ticks.
        w.lstPer->setCurrentRow(n - 1);
        QTest::keyClick(w.lstPer, Qt::Key_Space);
    }
};

// The cases share one table and depend on their order: the fourth adds Bob, which makes "bOB" in
// the fifth a duplicate. Together with "ADMIN" against the stored admin this pins down that names
// are unique without regard to letter case, and "  Bob  " shows that outer spaces are cut before
// storing.
TEST_F(AdminTest, NewAdministratorChecksAndStoresNoTypedPassword) {
    struct Case {
        const char* name;
        const char* pwd;
        const char* pwd2;
        const char* message;
        const char* nameAfter;
        bool added;
    } cases[] = {
        {"   ", "", "", "请填写要添加的管理员用户名！", "", false},
        {"Bob", "a", "b", "两次密码输入的不一致，请重新输入！", "Bob", false},
        {"ADMIN", "", "", "您输入的管理员用户名已存在，请重新输入！", "ADMIN", false},
        {"  Bob  ", "", "", "管理员Bob添加成功！", "Bob", true},
        {"bOB", "x", "x", "您输入的管理员用户名已存在，请重新输入！", "bOB", false},
        {"收银员", "Secret 1", "Secret 1", "管理员收银员添加成功！", "收银员", true},
        {"Dan", "*nopwd*", "*nopwd*", "管理员Dan添加成功！", "Dan", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        // Taken before the dialog acts, so the list can be compared afterwards: identical after a
        // refusal, one longer after an addition.
        const QStringList before = names();
        frmNewAdmin dlg;
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        typeInto(dlg.txtName, QString::fromUtf8(c.name));
        typeInto(dlg.txtPwd, c.pwd);
        typeInto(dlg.txtPwd2, c.pwd2);
        dlg.cmdAdd->click();

        // Stops here if there is not exactly one message, since the next lines read element 0.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts.shown[0].title, QString("提示"));
        EXPECT_EQ(prompts.shown[0].icon, c.added ? prompt::Icon::Info : prompt::Icon::Warning);
        EXPECT_EQ(dlg.txtName->text(), QString::fromUtf8(c.nameAfter));
        EXPECT_EQ(dlg.IsOK, c.added);
        EXPECT_EQ(dlg.isVisible(), !c.added);
        // A refusal leaves the dialog open with both passwords still in their boxes and the focus
        // in the name box, even when it was the passwords that differed.
        if (!c.added) {
            EXPECT_EQ(names(), before);
            EXPECT_EQ(QApplication::focusWidget(), dlg.txtName);
            EXPECT_EQ(dlg.txtPwd->text(), QString(c.pwd));
            EXPECT_EQ(dlg.txtPwd2->text(), QString(c.pwd2));
            continue;
        }
        EXPECT_EQ(names().size(), before.size() + 1);
        // The row is looked up by the text now in the box, which the dialog has trimmed: "  Bob  "
        // is found as "Bob".
        const AdminRow r = row(dlg.txtName->text());
        EXPECT_EQ(r.name, QString::fromUtf8(c.nameAfter));
        EXPECT_EQ(r.per, QString("1111111111"));
        const QString typed = QString::fromUtf8(c.pwd);
        // An empty password and the typed marker text end up as the same stored value, the marker
        // that stands for no password.
        if (typed.isEmpty() || typed == "*nopwd*") {
            EXPECT_EQ(r.pwd, QString("*nopwd*"));
        } else {
            // The stored text must differ from the typed one and still accept it. Letter case
            // counts: "Secret 1" is accepted and "secret 1" is not; an empty password is not
            // accepted either.
            EXPECT_NE(r.pwd, typed);
            EXPECT_TRUE(password::adminAccepts(typed, r.pwd));
            EXPECT_FALSE(password::adminAccepts(typed.toLower(), r.pwd));
            EXPECT_FALSE(password::adminAccepts("", r.pwd));
        }
    }
}

// The box keeps the operator's own spelling without the spaces, "Admin" and not the stored
// "admin", and has it fully selected so that the next key replaces it.
TEST_F(AdminTest, DuplicateNameIsSelectedForRetyping) {
    frmNewAdmin dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    typeInto(dlg.txtName, " Admin ");
    dlg.cmdAdd->click();
    EXPECT_EQ(prompts.last(), QString("您输入的管理员用户名已存在，请重新输入！"));
    EXPECT_EQ(dlg.txtName->selectedText(), QString("Admin"));
    EXPECT_EQ(QApplication::focusWidget(), dlg.txtName);
}

// Each box gets 25 characters and must keep 20. The name box is the only one of the eight that
// shows its text in clear.
TEST_F(AdminTest, BoxesTakeTwentyCharactersShowStarsAndKeysWork) {
    const QString longText = QString(25, 'k');
    frmNewAdmin add;
    frmChPwd set("admin");
    frmChMyPwd mine;
    for (QLineEdit* box : {add.txtName, add.txtPwd, add.txtPwd2, set.txtPwd, set.txtPwd2,
                           mine.txtOldPwd, mine.txtPwd, mine.txtPwd2}) {
        typeInto(box, longText);
        EXPECT_EQ(box->text().size(), 20) << box->objectName().toStdString();
        const bool isName = box == add.txtName;
        EXPECT_EQ(box->echoMode(), isName ? QLineEdit::Normal : QLineEdit::Password);
    }
    EXPECT_EQ(add.windowTitle(), QString("添加管理员"));
    EXPECT_EQ(set.windowTitle(), QString("修改管理员密码"));
    EXPECT_EQ(mine.windowTitle(), QString("修改当前管理员密码"));

    // Enter presses the default button; Esc cancels.
    frmNewAdmin dlg;
    dlg.show();
    // The dialog is still empty, so the warning about the missing name proves that the key reached
    // the add button.
    QTest::keyClick(dlg.txtPwd2, Qt::Key_Return);
    EXPECT_TRUE(prompts.saw("请填写要添加的管理员用户名！"));
    // The refused attempt left the dialog open, so there is still something for Esc to close; IsOK
    // must stay false.
    QTest::keyClick(dlg.txtPwd2, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.IsOK);
}

// The table already holds admin, so the added Clerk makes two entries. Without a selection the
// rights list is disabled and shows ten empty ticks, which must not be taken for an administrator
// without rights.
TEST_F(AdminTest, WindowStartsWithNothingSelectedAndAddsThroughTheDialog) {
    addRow("Clerk", "", "1111111111");
    frmAdmin w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QString("管理员管理"));
    ASSERT_EQ(w.lstPer->count(), 10);
    EXPECT_EQ(w.lstPer->item(0)->text(), QString("修改系统设置"));
    EXPECT_EQ(w.lstPer->item(7)->text(), QString("增加/删除/修改管理员"));
    EXPECT_EQ(w.lstPer->item(9)->text(), QString("初始化/备份/还原数据库"));
    EXPECT_EQ(w.lstPer->toolTip(), QString("修改后的权限将在该管理员下次登录时生效。"));
    ASSERT_EQ(w.lstAdmin->count(), 2);
    EXPECT_EQ(selected(w), QString());
    EXPECT_EQ(w.lblper->text(), QString("管理员权限："));
    EXPECT_FALSE(w.lstPer->isEnabled());
    EXPECT_EQ(ticks(w), QString("0000000000"));

    // With nothing selected, delete and change password do nothing.
    w.cmdDelAdmin->click();
    w.cmdChPwd->click();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(modalsSeen.empty());

    // Leaving the add dialog without adding must change neither the list nor the selection.
    onModal([](QDialog* d) { d->reject(); });
    w.cmdAddAdmin->click();
    EXPECT_EQ(w.lstAdmin->count(), 2);
    EXPECT_EQ(selected(w), QString());

    // The callback runs while the click below is still inside the modal dialog. A successful add
    // closes the dialog by itself, so no reject is needed here.
    onModal([](QDialog* d) {
        auto* dlg = qobject_cast<frmNewAdmin*>(d);
        ASSERT_NE(dlg, nullptr);
        typeInto(dlg->txtName, "Bob");
        dlg->cmdAdd->click();
    });
    w.cmdAddAdmin->click();
    ASSERT_EQ(w.lstAdmin->count(), 3);
    // The new administrator is appended as the third entry and selected at once, which also loads
    // the rights and enables their list.
    EXPECT_EQ(w.lstAdmin->item(2)->text(), QString("Bob"));
    EXPECT_EQ(selected(w), QString("Bob"));
    EXPECT_EQ(w.lblper->text(), QString("Bob的权限："));
    EXPECT_TRUE(w.lstPer->isEnabled());
    EXPECT_EQ(ticks(w), QString("1111111111"));
    EXPECT_EQ(prompts.last(), QString("管理员Bob添加成功！"));
}

// Administrators or rights that cannot be read are an error once, never an empty list or rights
// to edit, and nothing is written.
TEST_F(AdminTest, UnreadableAdministratorsOpenNothingAndWriteNothing) {
    addRow("Clerk", "", "10");
    // The dump taken here is compared at the very end, so it covers both failed reads.
    const QString before = shopDump();
    {
        // The lock lives only as long as its block. Here it covers the opening, so the list of
        // administrators itself cannot be read and no window may appear.
        OutsideLock lock;
        openAdmins(nullptr);
    }
    expectOneDbError(prompts, "the window");
    EXPECT_TRUE(modalsSeen.empty());

    // This window is built without the lock, so its names load normally; the second lock then
    // makes only the reading of Clerk's rights fail.
    frmAdmin w;
    w.show();
    {
        OutsideLock lock;
        select(w, "Clerk");
    }
    expectOneDbError(prompts, "the rights");
    EXPECT_FALSE(w.lstPer->isEnabled());
    EXPECT_EQ(shopDump(), before);
}

// Follows one rights string through the window, the table and a login. "10" is shown as
// "1011111111": the two stored characters, then eight missing ones counted as allowed.
TEST_F(AdminTest, TickingWritesTheRightsAtOnceForTheNextLogin) {
    addRow("Clerk", "", "10");
    frmAdmin w;
    w.show();
    select(w, "Clerk");
    EXPECT_EQ(w.lblper->text(), QString("Clerk的权限："));
    // Missing positions count as allowed; showing them writes nothing.
    EXPECT_EQ(ticks(w), QString("1011111111"));
    EXPECT_EQ(row("Clerk").per, QString("10"));

    // The first tick writes the full string, not just the two stored characters: clearing right 3
    // turns the shown "1011111111" into "1001111111".
    toggle(w, 3);
    EXPECT_EQ(row("Clerk").per, QString("1001111111"));
    // Setting right 2 gives "1101111111", and clearing right 8 then gives "1101111011".
    toggle(w, 2);
    toggle(w, 8);
    EXPECT_EQ(row("Clerk").per, QString("1101111011"));
    EXPECT_TRUE(prompts.shown.empty());

    // Deselected with Ctrl+click: the rights are no longer shown as editable.
    w.lstAdmin->setFocus();
    // The rectangle is taken while the entry is still selected, because the entry is found through
    // the selection that the click removes.
    const QRect r = w.lstAdmin->visualItemRect(w.lstAdmin->selectedItems().first());
    QTest::mouseClick(w.lstAdmin->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    ASSERT_TRUE(w.lstAdmin->selectedItems().isEmpty());
    EXPECT_FALSE(w.lstPer->isEnabled());
    EXPECT_EQ(w.lblper->text(), QString("管理员权限："));
    EXPECT_EQ(ticks(w), QString("0000000000"));
    w.close();

    // The rights in force are those read at login.
    frmLogin login;
    ASSERT_TRUE(login.Form_Load());
    // Clerk was seeded without a password, so the name alone is enough to log in.
    login.comAdminID->setEditText("Clerk");
    login.cmdLogin->click();
    ASSERT_NE(login.mainWindow(), nullptr);
    // The session now holds the string written by the ticks; its zeros are at positions 3 and 8,
    // and the two rights tested next are the ones refused.
    EXPECT_EQ(session().AdminPer, QString("1101111011"));
    EXPECT_FALSE(HasPer(Right::Recharge));
    EXPECT_FALSE(HasPer(Right::Admins));

    // Now logged in as Clerk, the window itself is refused; nothing opens.
    prompts.clear();
    login.mainWindow()->mnuAddDelAdmin->trigger();
    EXPECT_EQ(prompts.last(), QString("您没有权限执行此操作。"));
    EXPECT_TRUE(modalsSeen.empty());

    // A change made now waits for the next login.
    ASSERT_TRUE(adminstore::setRights(appdb::conn(), "Clerk", "1111111111"));
    EXPECT_EQ(session().AdminPer, QString("1101111011"));
    login.mainWindow()->keepRunningOnClose = true;
    login.mainWindow()->close();
}

// Runs the same steps as three different administrators. The rights and the row of admin are
// locked for all of them, admin included; only the password differs. That comparison respects
// letter case: a session named "ADMIN" is refused, and only "admin" gets the dialog for its own
// password.
TEST_F(AdminTest, BuiltInAdminIsShownLockedAndKept) {
    addRow("Clerk", "", "1111111111");
    struct Case {
        const char* loggedIn;
        bool ownDialog;
    } cases[] = {{"admin", true}, {"ADMIN", false}, {"Clerk", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loggedIn);
        session().AdminName = c.loggedIn;
        // Both records are cleared for each case, as the checks below count the messages and
        // compare the whole list of opened dialogs.
        prompts.clear();
        modalsSeen.clear();
        frmAdmin w;
        w.show();
        select(w, "admin");
        EXPECT_EQ(w.lblper->text(), QString("admin的权限不允许修改"));
        EXPECT_FALSE(w.lstPer->isEnabled());
        EXPECT_EQ(ticks(w), QString("1111111111"));
        toggle(w, 1);  // a disabled list takes no tick
        EXPECT_EQ(row("admin").per, QString("1111111111"));

        w.cmdDelAdmin->click();
        EXPECT_EQ(prompts.last(), QString("管理员admin不允许被删除！"));
        EXPECT_TRUE(names().contains("admin"));

        prompts.clear();
        // A handler is registered only where a dialog is expected; the other cases must be refused
        // with a warning and open nothing.
        if (c.ownDialog) onModal([](QDialog* d) { d->reject(); });
        w.cmdChPwd->click();
        if (c.ownDialog) {
            EXPECT_EQ(modalsSeen, std::vector<QString>{"frmChMyPwd"});
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            EXPECT_TRUE(modalsSeen.empty());
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, QString("您无权修改admin的密码！"));
            EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
        }
    }
}

// The first click is answered with no and must leave the table alone; the second is answered with
// yes and removes the row.
TEST_F(AdminTest, DeleteAsksWithNoAsDefaultThenSelectsTheFirstEntry) {
    addRow("Clerk", "", "1111111111");
    addRow("Bob", "", "0000000000");
    session().AdminName = "bob";  // the logged-in administrator may delete their own row
    frmAdmin w;
    w.show();
    select(w, "Bob");

    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    prompts.answers = {false};
    w.cmdDelAdmin->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QString("您确实要删除管理员Bob吗？"));
    EXPECT_EQ(prompts.shown[0].title, QString("删除确认"));
    // Records which button the question offers as its default; false is the answer no, so a
    // careless Enter deletes nothing.
    EXPECT_EQ(prompts.askDefaults, std::vector<bool>{false});
    EXPECT_EQ(names(), QStringList({"admin", "Clerk", "Bob"}));

    prompts.answers = {true};
    w.cmdDelAdmin->click();
    EXPECT_EQ(names(), QStringList({"admin", "Clerk"}));
    EXPECT_EQ(w.lstAdmin->count(), 2);
    // After the deletion the selection moves to the first entry, here admin, so the label shows
    // the locked text.
    EXPECT_EQ(selected(w), QString("admin"));
    EXPECT_EQ(w.lblper->text(), QString("admin的权限不允许修改"));
    // Deleting one's own row does not end or change the running session.
    EXPECT_EQ(session().AdminName, QString("bob"));
}

// One window and one selection serve three rounds: a mismatch followed by a good password, an
// empty password, and a cancelled change. Each round checks the row of Clerk, the selected entry.
TEST_F(AdminTest, ChangePasswordOfTheSelectedAdministrator) {
    addRow("Clerk", "old", "1111111111");
    addRow("Bob", "bobs", "1111111111");
    frmAdmin w;
    w.show();
    select(w, "Clerk");
    onModal([this](QDialog* d) {
        auto* dlg = qobject_cast<frmChPwd*>(d);
        ASSERT_NE(dlg, nullptr);
        typeInto(dlg->txtPwd, "new1");
        typeInto(dlg->txtPwd2, "new2");
        dlg->cmdOK->click();
        EXPECT_EQ(prompts.last(), QString("两次输入的密码不一致，请重新输入！"));
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->txtPwd2->text(), QString("new2"));
        // Only the repeat box is emptied and typed again. The second OK can succeed only if the
        // first box still holds "new1" after the refusal.
        dlg->txtPwd2->clear();
        typeInto(dlg->txtPwd2, "new1");
        dlg->cmdOK->click();
        EXPECT_FALSE(dlg->isVisible());
    });
    w.cmdChPwd->click();
    EXPECT_EQ(prompts.last(), QString("密码修改成功！"));
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Info);
    EXPECT_TRUE(password::adminAccepts("new1", row("Clerk").pwd));
    EXPECT_NE(row("Clerk").pwd, QString("new1"));
    // Bob's password must still work, which shows that the change reached only the selected row.
    EXPECT_TRUE(password::adminAccepts("bobs", row("Bob").pwd));

    // Empty stores the no-password marker; cancel changes nothing.
    onModal([](QDialog* d) { qobject_cast<frmChPwd*>(d)->cmdOK->click(); });
    w.cmdChPwd->click();
    EXPECT_EQ(row("Clerk").pwd, QString("*nopwd*"));
    onModal([](QDialog* d) {
        auto* dlg = qobject_cast<frmChPwd*>(d);
        typeInto(dlg->txtPwd, "zzz");
        // Leaves by the cancel button with text already typed; the marker from the round before
        // must survive.
        dlg->dcButton1->click();
    });
    w.cmdChPwd->click();
    EXPECT_EQ(row("Clerk").pwd, QString("*nopwd*"));
}

// With no password set, both an empty old password and the typed marker pass; with one set, "PW"
// fails against "pw". The session name "clerk" still finds the row Clerk. "Ghost" has no row, so
// the change is refused, and the list of names at the end shows that no row was created for it.
TEST_F(AdminTest, OwnPasswordRules) {
    addRow("Clerk", "", "0000000000");
    struct Case {
        const char* loggedIn;
        const char* stored;  // as typed when set
        const char* old;
        const char* pwd;
        const char* pwd2;
        const char* message;
        const char* storedAfter;  // what the stored password accepts afterwards
    } cases[] = {
        {"Clerk", "", "", "n1", "n1", "密码修改成功！", "n1"},
        {"clerk", "", "*nopwd*", "n1", "n1", "密码修改成功！", "n1"},
        {"Clerk", "", "x", "n1", "n1", "您输入的旧密码不正确！", ""},
        {"Clerk", "pw", "", "n1", "n1", "您输入的旧密码不正确！", "pw"},
        {"Clerk", "pw", "PW", "n1", "n1", "您输入的旧密码不正确！", "pw"},
        {"Clerk", "pw", "pw", "", "", "密码修改成功！", ""},
        {"Clerk", "pw", "pw", "a", "b", "两次输入的密码不一致！", "pw"},
        {"Ghost", "pw", "pw", "n1", "n1", "当前管理员已不存在，无法修改密码！", "pw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loggedIn) + "/" + c.stored + "/" + c.old + "/" + c.pwd);
        // Sets the stored password anew for each case, so a change made by one case does not reach
        // the next.
        ASSERT_TRUE(adminstore::setPassword(appdb::conn(), "Clerk", c.stored));
        session().AdminName = c.loggedIn;
        prompts.clear();
        frmChMyPwd dlg;
        dlg.show();
        typeInto(dlg.txtOldPwd, c.old);
        typeInto(dlg.txtPwd, c.pwd);
        typeInto(dlg.txtPwd2, c.pwd2);
        dlg.cmdOK->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        // The expected message doubles as the expected outcome: only the success text goes with
        // the information icon and a closed dialog.
        const bool ok = QString::fromUtf8(c.message) == "密码修改成功！";
        EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts.shown[0].icon, ok ? prompt::Icon::Info : prompt::Icon::Warning);
        EXPECT_EQ(dlg.isVisible(), !ok);
        const QString stored = row("Clerk").pwd;
        // After a refusal this proves that the earlier password still works; after a success, that
        // the new one does.
        EXPECT_TRUE(password::adminAccepts(c.storedAfter, stored));
        if (QString(c.storedAfter).isEmpty()) {
            EXPECT_EQ(stored, QString("*nopwd*"));
        }
    }
    EXPECT_EQ(names(), QStringList({"admin", "Clerk"}));
}

// Only position 8 decides. "11111110" is refused by its last character, "1111111" is too short to
// have that position and counts as allowed, and "0000000100" opens although all other rights are
// missing.
TEST_F(AdminTest, MenuEntriesGuardOnlyTheAdministratorsWindow) {
    struct Case {
        const char* per;
        bool opens;
    } cases[] = {{"1111111111", true},
                 {"1111111011", false},
                 {"11111110", false},
                 {"1111111", true},
                 {"0000000100", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.per);
        // Owning the window here destroys it at the end of each case, before the next one is
        // opened with other rights.
        std::unique_ptr<frmMain> w(openMain(c.per));
        prompts.clear();
        modalsSeen.clear();
        if (c.opens) onModal([](QDialog* d) { d->reject(); });
        w->mnuAddDelAdmin->trigger();
        if (c.opens) {
            EXPECT_EQ(modalsSeen, std::vector<QString>{"frmAdmin"});
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            EXPECT_TRUE(modalsSeen.empty());
            EXPECT_EQ(prompts.last(), QString("您没有权限执行此操作。"));
        }
    }
    // With all ten rights refused, the entry for changing one's own password still opens its
    // dialog.
    std::unique_ptr<frmMain> w(openMain("0000000000"));
    modalsSeen.clear();
    onModal([](QDialog* d) { d->reject(); });
    w->mnuChAdminPwd->trigger();
    EXPECT_EQ(modalsSeen, std::vector<QString>{"frmChMyPwd"});
}

}  // namespace
