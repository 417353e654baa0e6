#include <gtest/gtest.h>

#include <QDir>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/backup.h"
#include "app/conpanel.h"
#include "app/frmBkdb.h"
#include "app/frmHfdb.h"
#include "app/frmMain.h"
#include "core/settings.h"
#include "core/appdb.h"
#include "core/paths.h"
#include "core/shared.h"
#include "core/session.h"
#include "core/sysinfo.h"
#include "support/testenv.h"

namespace {

// Ticks until the next copy is due (0 = none within `limit` ticks).
int ticksToCopy(BackupClock& c, bool on, const QString& hours, int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
        if (c.tick(on, hours, false) == BackupClock::Tick::Copy) {
            c.copied();
            return i;
        }
    }
    return 0;
}

TEST(BackupClockTest, CopiesEveryIntervalWhileOn) {
    BackupClock c;
    EXPECT_EQ(ticksToCopy(c, true, "1"), 60);
    EXPECT_EQ(ticksToCopy(c, true, "1"), 60);
    EXPECT_EQ(ticksToCopy(c, true, "1"), 60);
    EXPECT_EQ(ticksToCopy(c, true, "2"), 120);
}

TEST(BackupClockTest, OffKeepsTheCountAndOnResumesIt) {
    BackupClock c;
    for (int i = 0; i < 40; ++i) c.tick(true, "1", false);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(c.tick(false, "1", false), BackupClock::Tick::Nothing);
    EXPECT_EQ(c.count(), 40);
    EXPECT_EQ(ticksToCopy(c, true, "1"), 20);
}

TEST(BackupClockTest, LoweredIntervalCopiesAtOnce) {
    BackupClock c;
    for (int i = 0; i < 100; ++i) c.tick(true, "2", false);
    EXPECT_EQ(c.tick(true, "1", false), BackupClock::Tick::Copy);
}

TEST(BackupClockTest, UnusableIntervalsNeverCopy) {
    for (const char* hours : {"0", "00", "", "abc", "-1", "99999999999"}) {
        BackupClock c;
        EXPECT_EQ(ticksToCopy(c, true, hours, 5000), 0) << hours;
    }
    EXPECT_EQ(backup::intervalMinutes("35791394"), 35791394 * 60);
    EXPECT_EQ(backup::intervalMinutes("35791395"), 0);  // hours x 60 beyond 32 bits
}

TEST(BackupClockTest, ATickDuringATransactionWaitsForTheNext) {
    BackupClock c;
    for (int i = 0; i < 59; ++i) c.tick(true, "1", false);
    EXPECT_EQ(c.tick(true, "1", true), BackupClock::Tick::Nothing);
    EXPECT_EQ(c.tick(true, "1", false), BackupClock::Tick::Copy);
}

class BackupTest : public ShopTest {
protected:
    void addMember(const QString& id) {
        ASSERT_TRUE(appdb::conn().exec(
            "INSERT INTO mber (id, tp, createtime) VALUES (?, 0, '2024-01-01 00:00:00')", id));
    }
    bool hasMember(const QString& id) {
        db::Query q = appdb::conn().select("SELECT 1 FROM mber WHERE id = ?", id);
        return q.next();
    }
};

TEST_F(BackupTest, BackupIntoANewFolderWhoseParentExists) {
    session().BakPath = home() + "/bak";
    frmBkdb w;
    EXPECT_EQ(w.windowTitle(), QString("备份数据库"));
    EXPECT_EQ(w.lblBkPath->text(), home() + "/bak");
    EXPECT_TRUE(w.cmdBk->isDefault());
    w.show();
    w.cmdBk->click();
    EXPECT_EQ(prompts.last(), QString("数据库备份成功！"));
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Info);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    db::Database copy;
    EXPECT_FALSE(copy.open(home() + "/bak/quorix.zdb", QByteArray()));
    EXPECT_TRUE(copy.open(home() + "/bak/quorix.zdb", appdb::key()));
    EXPECT_EQ(session().BakPath, home() + "/bak");  // the window works on a copy of the text
}

TEST_F(BackupTest, BackupIntoAFolderWithoutParentFailsAndStays) {
    session().BakPath = home() + "/bak";
    frmBkdb w;
    w.show();
    pickerAnswers.push_back(home() + "/no/such");
    w.cmdSelDir->click();
    EXPECT_EQ(w.lblBkPath->text(), home() + "/no/such");
    // The picker opens on the folder the window shows; cancelling it keeps that folder.
    pickerAnswers.push_back("");
    w.cmdSelDir->click();
    EXPECT_EQ(pickerStarts, std::vector<QString>({home() + "/bak", home() + "/no/such"}));
    EXPECT_EQ(w.lblBkPath->text(), home() + "/no/such");
    w.cmdBk->click();
    EXPECT_EQ(prompts.last(), QString("数据库备份时出现错误！"));
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Critical);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(session().BakPath, home() + "/bak");
}

TEST_F(BackupTest, RestoreBringsBackTheCopiedShop) {
    QString folder = home() + "/bak";
    ASSERT_TRUE(BackupDb(folder));
    addMember("A1");
    session().BakPath = home() + "/bak/";
    frmHfdb w;
    w.show();
    prompts.answers = {false};
    w.cmdHy->click();
    EXPECT_EQ(prompts.last(), QString("您确实要还原数据库吗？"));
    EXPECT_EQ(prompts.shown.back().title, QString("数据库还原确认"));
    EXPECT_FALSE(prompts.askDefaults.back());
    EXPECT_TRUE(hasMember("A1"));

    prompts.answers = {true};
    w.cmdHy->click();
    EXPECT_EQ(prompts.last(), QString("数据库还原成功！"));
    EXPECT_FALSE(hasMember("A1"));
    addMember("B2");  // a write after the swap lands in the live file
    appdb::conn().close();
    db::Database live;
    ASSERT_TRUE(live.open(paths::dbFile(), appdb::key()));
    EXPECT_TRUE(live.select("SELECT 1 FROM mber WHERE id = 'B2'").next());
}

TEST_F(BackupTest, RestoreRefusesAMissingOrForeignSource) {
    addMember("A1");
    QDir().mkpath(home() + "/empty");
    QDir().mkpath(home() + "/foreign");
    QDir().mkpath(home() + "/otherkey");
    QDir().mkpath(home() + "/plain");
    {
        QFile f(home() + "/foreign/quorix.zdb");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database at all");
    }
    {
        db::Database other;
        ASSERT_TRUE(other.create(home() + "/otherkey/quorix.zdb", "another-key"));
        ASSERT_TRUE(other.execScript(appdb::schemaSql()));
        db::Database plain;  // ours, but without the shop's tables
        ASSERT_TRUE(plain.create(home() + "/plain/quorix.zdb", appdb::key()));
        ASSERT_TRUE(plain.execScript("CREATE TABLE x (a);"));
    }
    const QByteArray before = [&] {
        QFile f(paths::dbFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    frmHfdb w;
    w.show();
    for (const char* folder : {"/empty", "/foreign", "/otherkey", "/plain"}) {
        prompts.clear();
        w.lblBkPath->setText(home() + folder);
        w.cmdHy->click();
        ASSERT_EQ(prompts.shown.size(), 1u) << folder;
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning) << folder;
        if (QString(folder) == "/empty") {
            EXPECT_EQ(prompts.last(), QString("该文件夹不存在本软件的数据库！"));
        }
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_TRUE(hasMember("A1"));
    appdb::conn().close();
    QFile f(paths::dbFile());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(BackupTest, InitialisationEmptiesTheShopAfterTheQuestion) {
    addMember("A1");
    session().AdminPer = "1111111110";
    initDatabase(nullptr);
    EXPECT_EQ(prompts.last(), QString("您没有权限执行此操作。"));
    session().AdminPer = "1111111111";

    prompts.answers = {false};
    initDatabase(nullptr);
    EXPECT_EQ(prompts.shown.back().title, QString("注意"));
    EXPECT_FALSE(prompts.askDefaults.back());
    EXPECT_TRUE(hasMember("A1"));

    prompts.answers = {true};
    initDatabase(nullptr);
    EXPECT_EQ(prompts.last(), QString("初始化数据库成功，重新登录生效！"));
    EXPECT_FALSE(hasMember("A1"));
    EXPECT_TRUE(hasMember("0000"));
}

TEST_F(BackupTest, InitialisationWithoutTemplateLeavesTheShop) {
    addMember("A1");
    session().AdminPer = "1111111111";
    ASSERT_TRUE(QFile::remove(paths::templateFile()));
    prompts.answers = {true};
    initDatabase(nullptr);
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Critical);
    EXPECT_EQ(prompts.shown.back().title, QString("错误提示"));
    EXPECT_TRUE(hasMember("A1"));
}

TEST_F(BackupTest, MainWindowCopiesOnTheHourAndRestoreReloadsTheSettings) {
    db::Database& d = appdb::conn();
    ASSERT_TRUE(sysinfo::write(d, "autobakdb", "yes"));
    ASSERT_TRUE(sysinfo::write(d, "baktime", "1"));
    ASSERT_TRUE(sysinfo::write(d, "bakpath", home() + "/timed"));
    ASSERT_TRUE(sysinfo::write(d, "shopname", "旧店"));
    session().AdminPer = "1111111111";
    frmMain w;
    w.Form_Load();
    EXPECT_TRUE(w.TimeBak->isActive());
    EXPECT_EQ(w.TimeBak->interval(), 60000);
    for (int i = 0; i < 59; ++i) w.TimeBak_Timer();
    EXPECT_FALSE(QFile::exists(home() + "/timed/quorix.zdb"));
    w.TimeBak_Timer();
    EXPECT_TRUE(QFile::exists(home() + "/timed/quorix.zdb"));
    EXPECT_EQ(session().BakPath, home() + "/timed/");

    // While the restore window is open the timed copy waits: it would replace the very backup
    // being restored. The next tick after it closes makes the copy.
    const QString copy = home() + "/timed/quorix.zdb";
    QFile::rename(copy, copy + ".kept");
    for (int i = 0; i < 59; ++i) w.TimeBak_Timer();
    onModal([&](QDialog* restore) {
        w.TimeBak_Timer();
        EXPECT_FALSE(QFile::exists(copy));
        restore->reject();
    });
    w.mnuRdb->trigger();
    w.TimeBak_Timer();
    EXPECT_TRUE(QFile::exists(home() + "/timed/quorix.zdb"));

    // The copy holds the old name; restoring it brings the name back into the running program,
    // and the member shown for a sale is forgotten.
    ASSERT_TRUE(sysinfo::write(d, "shopname", "新店"));
    settingsHolder().reload(nullptr);
    EXPECT_EQ(session().ShopName, QString("新店"));
    w.mnuAddCon->trigger();
    w.con->txtChaID->setText("0000");
    w.con->cmdCha->click();
    ASSERT_EQ(w.NowMber(), QString("0000"));
    QString error;
    ASSERT_TRUE(backup::replaceLiveDatabase(home() + "/timed/quorix.zdb", &error));
    EXPECT_EQ(session().ShopName, QString("旧店"));
    EXPECT_TRUE(w.windowTitle().contains("旧店"));
    EXPECT_EQ(w.NowMber(), QString());
}

}  // namespace
