#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/backup.h"
#include "app/chaconpanel.h"
#include "app/conpanel.h"
#include "app/frmBkdb.h"
#include "app/frmHfdb.h"
#include "app/frmMain.h"
#include "app/memberpanel.h"
#include "core/settings.h"
#include "core/appdb.h"
#include "core/paths.h"
#include "core/shared.h"
#include "core/session.h"
#include "core/sysinfo.h"
#include "mainfixture.h"
#include "members/frmRecNow.h"
#include "members/member.h"
#include "platform/clock.h"
#include "platform/dbcopy.h"
#include "platform/files.h"
#include "platform/progress.h"
#include "platform/reportlist.h"
#include "sales/frmAECon.h"
#include "support/shopdata.h"
#include "support/testenv.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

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

void finishTimedBackup(frmMain& w) {
    for (int i = 0; i < 10000 && w.timedBackup->running(); ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_FALSE(w.timedBackup->running());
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
    // The reason follows on the next line.
    EXPECT_EQ(prompts.last(), QString("数据库备份时出现错误！\n无法创建文件夹：%1（%2）")
                                  .arg(home() + "/no/such", strerror(ENOENT)));
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Critical);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(session().BakPath, home() + "/bak");
}

// A backup that fails says why, in the file system's words: the backup window on the line after
// its message, the timed backup in its outcome. Nothing of the copy is left behind.
TEST_F(BackupTest, AFailedBackupSaysWhy) {
    put(home() + "/file", "not a folder");
    const auto reason = [](int errnum) { return QString::fromLocal8Bit(strerror(errnum)); };
    // An older backup beside which lies a log that cannot be removed (a folder with a file in it):
    // played onto the new copy the log would spoil it, so the backup fails and the older one stays.
    const QString logged = home() + "/logged";
    QString f = logged;
    ASSERT_TRUE(succeeded(BackupDb(f)));
    ASSERT_TRUE(QDir().mkpath(logged + "/quorix.zdb-wal"));
    put(logged + "/quorix.zdb-wal/x", "x");
    const QByteArray older = bytesOf(logged + "/quorix.zdb");
    struct Case {
        const char* what;
        QString folder;
        QString says;
        rlim_t fileSizeLimit = RLIM_INFINITY;
    } cases[] = {
        {"a missing parent", home() + "/no/such", reason(ENOENT)},
        {"a parent that is a file", home() + "/file/bak", reason(ENOTDIR)},
        {"a file in the folder's place", home() + "/file", "不是文件夹（是普通文件）"},
        // A disk that fills up as the copy is written: what SQLite meets then, as on a full disk,
        // is a failed write with the system's reason.
        {"a full disk", home() + "/full", reason(EFBIG), 16 * 1024},
        {"a log beside the older backup that cannot be removed", logged,
         QString("无法删除文件：%1/quorix.zdb-wal（%2）").arg(logged, reason(EISDIR))},
    };
    // Writes past the limit fail with EFBIG rather than end the process.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    const auto limitFiles = [&unlimited](rlim_t bytes) {
        rlimit l = unlimited;
        l.rlim_cur = std::min(bytes, unlimited.rlim_max);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &l), 0);
    };
    frmBkdb w;
    w.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(home() + "/full");
        prompts.clear();
        w.lblBkPath->setText(c.folder);
        limitFiles(c.fileSizeLimit);
        w.cmdBk->click();
        limitFiles(RLIM_INFINITY);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
        EXPECT_TRUE(prompts.last().startsWith("数据库备份时出现错误！\n"))
            << prompts.last().toStdString();
        EXPECT_TRUE(prompts.last().contains(c.says)) << prompts.last().toStdString();
        EXPECT_TRUE(w.isVisible());

        TimedBackup timed;
        QStringList outcomes;
        QObject::connect(&timed, &TimedBackup::finished, [&outcomes](const db::Done& outcome) {
            outcomes << (outcome ? QString("done") : outcome.error());
        });
        QString folder = c.folder;
        limitFiles(c.fileSizeLimit);
        timed.start(folder);
        EXPECT_TRUE(QTest::qWaitFor([&timed] { return !timed.running(); }, 10000));
        limitFiles(RLIM_INFINITY);
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_TRUE(outcomes[0].contains(c.says)) << outcomes[0].toStdString();
        EXPECT_EQ(QDir(home() + "/full").entryList(QDir::Files), QStringList());
        EXPECT_EQ(QDir(logged).entryList(QDir::Files), QStringList{"quorix.zdb"});
        EXPECT_EQ(bytesOf(logged + "/quorix.zdb"), older);
    }
    std::signal(SIGXFSZ, oldSignal);
}

// A folder the program may not write to says so. Root writes anywhere: the case needs an
// ordinary user.
TEST_F(BackupTest, ABackupIntoAReadOnlyFolderSaysSo) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores the folder's permissions";
    const QString folder = home() + "/readonly";
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    QString f = folder;
    const auto copied = BackupDb(f);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_TRUE(copied.failed());
    EXPECT_TRUE(copied.error().contains(QString::fromLocal8Bit(strerror(EACCES))))
        << copied.error().toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

TEST_F(BackupTest, RestoreBringsBackTheCopiedShop) {
    QString folder = home() + "/bak";
    ASSERT_TRUE(succeeded(BackupDb(folder)));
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
    // The backup and the restored shop are the owner's alone, and nothing else is left behind.
    for (const QString& f : {paths::dbFile(), home() + "/bak/quorix.zdb"})
        EXPECT_EQ(QFileInfo(f).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions())
            << f.toStdString();
    EXPECT_EQ(QDir(home()).entryList({"quorix.zdb*"}, QDir::Files), QStringList{"quorix.zdb"});
    addMember("B2");  // a write after the swap lands in the live file
    appdb::conn().close();
    db::Database live;
    ASSERT_TRUE(live.open(paths::dbFile(), appdb::key()));
    EXPECT_TRUE(live.select("SELECT 1 FROM mber WHERE id = 'B2'").next());
}

// Sources a restore must refuse, each in a folder of its own: made from a copy of the shop, then
// spoiled.
class RestoreRefusalTest : public BackupTest {
protected:
    QString folder(const char* name) {
        const QString f = home() + "/" + name;
        QDir().mkpath(f);
        return f;
    }
    QString copyOfShop(const char* name) {
        QString f = folder(name);
        EXPECT_TRUE(succeeded(BackupDb(f)));
        return f + "quorix.zdb";
    }
    // A copy of the shop to which something was added afterwards.
    void copyWith(const char* name, const char* sql) {
        db::Database x;
        ASSERT_TRUE(succeeded(x.open(copyOfShop(name), appdb::key())));
        ASSERT_TRUE(succeeded(x.execScript(sql)));
    }
    // A shop built from the schema with a change, keyed with `key`.
    void shopFrom(const char* name, const QByteArray& key, const QString& schema,
                  const char* after = "") {
        db::Database x;
        ASSERT_TRUE(x.create(folder(name) + "/quorix.zdb", key));
        ASSERT_TRUE(succeeded(x.execScript(schema)));
        ASSERT_TRUE(succeeded(x.execScript(after)));
    }
};

TEST_F(RestoreRefusalTest, EveryUnfitSourceIsRefusedAndTheShopStaysByteForByte) {
    addMember("A1");
    // 16 bytes of one page damaged; the file cut inside its last page.
    const qint64 mberPage =
        dbValue("SELECT rootpage FROM sqlite_master WHERE name = 'mber'").toLongLong();
    {
        QFile f(copyOfShop("damaged"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((mberPage - 1) * 4096 + 1000);
        f.write(QByteArray(16, '\x5a'));
    }
    {
        QFile f(copyOfShop("truncated"));
        ASSERT_TRUE(f.resize(f.size() - 1000));
    }
    QString schema = appdb::schemaSql();
    shopFrom("otherkey", "another-key", schema);
    shopFrom("foreign", appdb::key(), "CREATE TABLE x (a);");
    // An older shop: the record without its card part, no skin or glass settings.
    shopFrom("older", appdb::key(),
             schema.replace("    czkzf      REAL NOT NULL DEFAULT 0\n", "    czkzf2 REAL\n"),
             "DELETE FROM sysinfo WHERE infokey IN ('ui', 'aero');");
    {
        QFile f(folder("plain") + "/quorix.zdb");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database at all");
    }
    folder("empty");
    const Fifo fifo(folder("fifo") + "/quorix.zdb");
    const Fifo journal(QFileInfo(copyOfShop("fifojournal")).filePath() + "-journal");
    // Code or data of someone else's in an otherwise whole backup.
    copyWith("trigger",
             "CREATE TRIGGER evil AFTER INSERT ON con BEGIN DELETE FROM mber WHERE id <> '0000'; "
             "END;");
    copyWith("view", "CREATE VIEW everyone AS SELECT * FROM mber;");
    copyWith("table", "CREATE TABLE extra (a);");
    copyWith("index", "CREATE INDEX mber_name ON mber (name);");
    copyWith("column", "ALTER TABLE mber ADD COLUMN note TEXT;");
    copyWith("noindex", "DROP INDEX con_time;");
    copyWith("sameindexname",
             "DROP INDEX con_time; CREATE INDEX con_time ON con (createtime, userid);");
    copyWith("otherkeycolumn",
             "ALTER TABLE sysinfo RENAME TO was; CREATE TABLE sysinfo (name TEXT, keyvalue TEXT);"
             "INSERT INTO sysinfo SELECT * FROM was; DROP TABLE was;");

    struct Case {
        const char* folder;
        bool asked;                 // passes the quick check: the whole one follows the answer
        std::vector<QString> says;  // in the message
    } cases[] = {
        {"empty", false, {"该文件夹不存在本软件的数据库！"}},
        {"fifo", false, {"该文件夹不存在本软件的数据库！"}},
        {"fifojournal", false, {"不是普通文件", "quorix.zdb-journal"}},
        {"damaged", true, {"已经损坏"}},
        {"truncated", true, {"已经损坏"}},
        {"otherkey", false, {"无法用本机的密钥打开"}},
        {"plain", false, {"无法用本机的密钥打开"}},
        {"foreign", false, {"不是本软件这一版本的数据库", "“mber”", "“sysinfo”"}},
        {"older", false, {"数据表“con”缺少字段“czkzf”", "缺少设置项“ui”、“aero”"}},
        {"trigger", false, {"不是本软件这一版本的数据库", "触发器“evil”"}},
        {"view", false, {"视图“everyone”"}},
        {"table", false, {"数据表“extra”"}},
        {"index", false, {"索引“mber_name”"}},
        {"column", false, {"数据表“mber”多出本软件不建立的字段“note”"}},
        {"noindex", false, {"不是本软件这一版本的数据库", "缺少索引“con_time”"}},
        {"sameindexname", false, {"索引“con_time”的定义与本软件的不同"}},
        {"otherkeycolumn",
         false,
         {"数据表“sysinfo”缺少字段“infokey”", "多出本软件不建立的字段“name”"}},
    };
    appdb::conn().close();
    const QByteArray before = bytesOf(paths::dbFile());
    ASSERT_TRUE(succeeded(appdb::open()));
    frmHfdb w;
    w.show();
    for (const Case& c : cases) {
        prompts.clear();
        if (c.asked) prompts.answers = {true};
        w.lblBkPath->setText(home() + "/" + c.folder);
        QElapsedTimer clock;
        clock.start();
        w.cmdHy->click();
        EXPECT_LT(clock.elapsed(), 2000) << c.folder;
        const size_t boxes = c.asked ? 2 : 1;
        ASSERT_EQ(prompts.shown.size(), boxes) << c.folder;
        EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Warning) << c.folder;
        for (const QString& words : c.says)
            EXPECT_TRUE(prompts.last().contains(words))
                << c.folder << ": " << prompts.last().toStdString();
        // A page range is named only when the pages are known.
        EXPECT_FALSE(prompts.last().contains(" 至 0 页")) << prompts.last().toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(hasMember("A1"));
    }
    appdb::conn().close();
    EXPECT_EQ(bytesOf(paths::dbFile()), before);
    EXPECT_EQ(QDir(home()).entryList({"quorix.zdb*"}, QDir::Files), QStringList{"quorix.zdb"});
}

// A backup replaces the one before it whole: what SQLite left beside the old file (the log of a
// tool that was killed while it wrote to it) is not played onto the new one.
TEST_F(BackupTest, ABackupIsNotSpoiledByTheLogOfTheFileItReplaces) {
    QString folder = home() + "/bak";
    ASSERT_TRUE(succeeded(BackupDb(folder)));
    const QString backup = folder + "quorix.zdb";
    QByteArray log;
    {
        db::Database x;
        ASSERT_TRUE(succeeded(x.open(backup, appdb::key())));
        ASSERT_TRUE(succeeded(
            x.execScript("PRAGMA journal_mode = WAL; INSERT INTO mber (id, tp, createtime) VALUES "
                         "('W1', 0, '2024-01-01 00:00:00');")));
        log = bytesOf(backup + "-wal");
        ASSERT_FALSE(log.isEmpty());
    }
    put(backup + "-wal", log);
    addMember("A2");
    // The log's removal is on the disk before the copy takes the name: each flush of the folder
    // says whether the log was still there and whether the copy had its name yet.
    std::vector<std::pair<bool, bool>> folderSynced;
    files::setSyncHook([&](const QString& path) {
        if (path == QFileInfo(backup).absolutePath())
            folderSynced.emplace_back(QFileInfo::exists(backup + "-wal"),
                                      QFileInfo::exists(backup + ".part"));
        return 0;
    });
    const auto backedUp = BackupDb(folder);
    files::setSyncHook({});
    ASSERT_TRUE(succeeded(backedUp));
    EXPECT_NE(std::find(folderSynced.begin(), folderSynced.end(), std::pair{false, true}),
              folderSynced.end());
    EXPECT_FALSE(QFileInfo::exists(backup + "-wal"));
    db::Database copy;
    ASSERT_TRUE(succeeded(copy.open(backup, appdb::key())));
    EXPECT_TRUE(succeeded(copy.integrityCheck(false)));
    EXPECT_TRUE(copy.select("SELECT 1 FROM mber WHERE id = 'A2'").next());
    EXPECT_FALSE(copy.select("SELECT 1 FROM mber WHERE id = 'W1'").next());
}

// A backup or a template switched to WAL by another program is taken as it is, and the shop it
// becomes is one file again: nothing is left beside it, the source or the template.
TEST_F(BackupTest, AWalSourceOrTemplateLeavesEveryFileWhole) {
    QString folder = home() + "/bak";
    ASSERT_TRUE(succeeded(BackupDb(folder)));
    const QString backup = folder + "quorix.zdb";
    for (const QString& f : {backup, paths::templateFile()}) {
        db::Database x;
        ASSERT_TRUE(succeeded(x.open(f, appdb::key())));
        ASSERT_TRUE(succeeded(x.execScript("PRAGMA journal_mode = WAL;")));
    }
    ASSERT_EQ(journalModeOf(backup), "wal");
    const auto besides = [&] {
        QStringList out;
        for (const QString& dir : {home(), folder})
            out << QDir(dir).entryList({"*-wal", "*-shm", "*-journal"}, QDir::AllEntries);
        return out;
    };
    addMember("A1");
    session().AdminPer = "1111111111";

    frmHfdb w;
    w.show();
    w.lblBkPath->setText(folder);
    prompts.answers = {true};
    w.cmdHy->click();
    EXPECT_EQ(prompts.last(), QString("数据库还原成功！"));
    EXPECT_FALSE(hasMember("A1"));
    EXPECT_EQ(besides(), QStringList());
    EXPECT_EQ(journalModeOf(paths::dbFile()), "delete");
    EXPECT_EQ(journalModeOf(backup), "delete");

    addMember("A1");
    prompts.answers = {true};
    initDatabase(nullptr);
    EXPECT_EQ(prompts.last(), QString("初始化数据库成功，重新登录生效！"));
    EXPECT_FALSE(hasMember("A1"));
    EXPECT_EQ(besides(), QStringList());
    EXPECT_EQ(journalModeOf(paths::dbFile()), "delete");
    EXPECT_EQ(journalModeOf(paths::templateFile()), "delete");
}

TEST_F(BackupTest, ANewFileThatFailsAfterTheSwapGivesTheOldOneBack) {
    QString folder = home() + "/bak";
    ASSERT_TRUE(succeeded(BackupDb(folder)));
    addMember("A1");
    appdb::conn().close();
    const QByteArray before = bytesOf(paths::dbFile());
    ASSERT_TRUE(succeeded(appdb::open()));

    appdb::ReplaceProgress progress;
    progress.swapped = [&] {  // the disk spoils the new file under its new name
        QFile f(paths::dbFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4096 * 3 + 500);
        f.write(QByteArray(16, '\x11'));
    };
    const auto r = appdb::replaceLive(home() + "/bak/quorix.zdb", progress);
    ASSERT_TRUE(r.failed());
    EXPECT_TRUE(r.error().contains("原来的数据库已经恢复")) << r.error().toStdString();
    EXPECT_TRUE(hasMember("A1"));  // the connection is back on the old file
    appdb::conn().close();
    EXPECT_EQ(bytesOf(paths::dbFile()), before);
    EXPECT_EQ(QDir(home()).entryList({"quorix.zdb*"}, QDir::Files), QStringList{"quorix.zdb"});
}

// Before the live name moves, the old shop's second name is on the disk: a flush of the folder
// sees the kept file and the new one side by side. Keeping it aside may mean copying the whole
// shop (no hard links on a USB stick): the events go on meanwhile.
TEST_F(BackupTest, TheOldShopIsKeptAsideOnTheDiskBesideTheEventsBeforeTheLiveNameMoves) {
    QString folder = home() + "/bak";
    ASSERT_TRUE(succeeded(BackupDb(folder)));
    const QString live = paths::dbFile();
    std::atomic<bool> bothOnDisk = false;
    std::atomic<bool> eventsMeanwhile = false;
    QObject receiver;
    {
        const FlushAnswers answers([&](const QString& path) {
            if (path == home() && QFile::exists(live + ".old") && QFile::exists(live + ".new") &&
                !bothOnDisk.exchange(true)) {
                // An event posted now is handled while this flush still waits.
                auto ran = std::make_shared<std::promise<void>>();
                QMetaObject::invokeMethod(
                    &receiver, [ran] { ran->set_value(); }, Qt::QueuedConnection);
                eventsMeanwhile = ran->get_future().wait_for(5s) == std::future_status::ready;
            }
            return 0;
        });
        ASSERT_TRUE(replacedWhole(
            backup::replaceLiveDatabase(nullptr, "恢复还原数据库", folder + "quorix.zdb")));
    }
    EXPECT_TRUE(bothOnDisk);
    EXPECT_TRUE(eventsMeanwhile);
    QCoreApplication::processEvents();
}

// A folder flush that fails once a file has its new name: the rename is told as done. A backup is
// there under its name, and the window says what could not be confirmed. A restore whose new file
// is not confirmed on the disk puts the old shop back and goes on with it, even unconfirmed; where
// the old shop could not take its name again, the message says where it is and the run ends, so
// that no window reads a closed connection.
TEST_F(BackupTest, AFolderFlushThatFailsAfterARenameTellsTheRenameAsDone) {
    const QString reason = QString::fromLocal8Bit(strerror(EIO));
    const QString flushFailed = QString("无法写入文件夹：%1（%2）").arg(home(), reason);
    const QString backups = home() + "/bak";
    QString folder = backups;
    ASSERT_TRUE(succeeded(BackupDb(folder)));
    const QString backup = backups + "/quorix.zdb";
    addMember("A1");
    {
        // Its folder's flush fails once the copy has taken the name.
        const FlushAnswers answers([&](const QString& path) {
            return path == backups && !QFile::exists(backup + ".part") ? EIO : 0;
        });
        frmBkdb w;
        w.show();
        w.lblBkPath->setText(backups);
        w.cmdBk->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
        EXPECT_EQ(prompts.last(), QString("数据库已经备份到 %1，但无法确认它已写入磁盘，断电后这份"
                                          "备份可能丢失。\n无法写入文件夹：%2（%3）")
                                      .arg(backup, backups, reason));
        EXPECT_TRUE(w.isVisible());
    }
    {
        db::Database copy;
        ASSERT_TRUE(succeeded(copy.open(backup, appdb::key())));
        EXPECT_TRUE(copy.select("SELECT 1 FROM mber WHERE id = 'A1'").next());
    }
    ASSERT_TRUE(appdb::conn().exec("DELETE FROM mber WHERE id = 'A1'"));
    // The backup, with A1, is the restore's source; the shop is without A1.
    const QString live = paths::dbFile();
    const QString fresh = live + ".new";
    const QString kept = live + ".old";
    const auto swapped = [&] { return QFile::exists(kept) && !QFile::exists(fresh); };
    const auto putBack = [&] {
        return !QFile::exists(kept) && !QFile::exists(fresh) && !QFile::exists(fresh + ".part");
    };
    struct Case {
        const char* name;
        std::function<int(const QString& path)> answer;
        QString says;
        bool goesOn;
        QStringList left;  // the shop's files afterwards
    } cases[] = {
        {"the flush after the swap",
         [&](const QString& path) { return path == home() && swapped() ? EIO : 0; },
         QString("新的数据库文件无法使用，原来的数据库已经恢复。\n%1").arg(flushFailed),
         true,
         {"quorix.zdb"}},
        {"the flushes after the swap and after the put-back",
         [&](const QString& path) { return path == home() && (swapped() || putBack()) ? EIO : 0; },
         QString("新的数据库文件无法使用，原来的数据库已经恢复并继续使用，但无法确认这一步已写入磁"
                 "盘。\n%1\n%1")
             .arg(flushFailed),
         true,
         {"quorix.zdb"}},
        {"the flush after the swap and the kept file's before the put-back",
         [&](const QString& path) {
             return (path == home() && swapped()) || path == kept ? EIO : 0;
         },
         QString("新的数据库文件无法使用，原来的数据库保存在 %1。\n%2\n无法写入文件：%1（%3）\n数据"
                 "库已经关闭，程序将会退出，请重新启动。")
             .arg(kept, flushFailed, reason),
         false,
         {"quorix.zdb", "quorix.zdb.old"}},
    };
    const QByteArray before = bytesOf(live);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        QPointer<frmMain> w = openMain();
        w->show();
        onModal([&](QDialog* d) {
            auto* restore = static_cast<frmHfdb*>(d);
            restore->lblBkPath->setText(backups);
            prompts.answers = {true};
            const FlushAnswers answers(c.answer);
            restore->cmdHy->click();
            EXPECT_EQ(restore->result() == QDialog::Rejected && !restore->isVisible(), !c.goesOn);
        });
        w->mnuRdb->trigger();
        // The question, then the one message.
        ASSERT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(prompts.shown[1].icon, prompt::Icon::Critical);
        EXPECT_EQ(prompts.last(), c.says);
        EXPECT_EQ(QDir(home()).entryList({"quorix.zdb*"}, QDir::Files), c.left);
        EXPECT_EQ(appdb::conn().isOpen(), c.goesOn);
        EXPECT_EQ(w->isVisible(), c.goesOn);
        if (c.goesOn) {
            EXPECT_FALSE(hasMember("A1"));
        } else {
            EXPECT_EQ(bytesOf(kept), before);
            QFile::remove(live);
            ASSERT_TRUE(QFile::rename(kept, live));
            ASSERT_TRUE(succeeded(appdb::open()));
        }
        delete w;
    }
}

// What is looked at before the copy is not all that counts: a source changed while it is copied is
// looked at again as the copy it became.
TEST_F(BackupTest, ATriggerAddedToTheSourceDuringTheCopyIsRefusedToo) {
    QString folder = home() + "/bak";
    ASSERT_TRUE(succeeded(BackupDb(folder)));
    // A few megabytes, so that the copy takes several steps.
    ASSERT_TRUE(appdb::conn().exec(
        "INSERT INTO mber (id, tp, createtime, ps) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM n WHERE i < 300) "
        "SELECT 'M' || i, 0, '2024-01-01 00:00:00', hex(randomblob(4000)) FROM n"));
    folder = home() + "/bak";
    ASSERT_TRUE(succeeded(BackupDb(folder)));
    appdb::conn().close();
    const QByteArray before = bytesOf(paths::dbFile());
    ASSERT_TRUE(succeeded(appdb::open()));

    bool added = false;
    appdb::ReplaceProgress progress;
    progress.copying = [&](int, int) {
        if (added) return;
        added = true;
        db::Database other;
        ASSERT_TRUE(succeeded(other.open(home() + "/bak/quorix.zdb", appdb::key())));
        ASSERT_TRUE(succeeded(other.execScript(
            "CREATE TRIGGER evil AFTER INSERT ON con BEGIN DELETE FROM mber; END;")));
    };
    const auto r = appdb::replaceLive(home() + "/bak/quorix.zdb", progress);
    ASSERT_TRUE(added);
    ASSERT_FALSE(r.failed()) << r.error().toStdString();
    EXPECT_EQ(r->outcome, appdb::Replaced::Outcome::Refused);
    EXPECT_TRUE(r->refusal.contains("触发器“evil”")) << r->refusal.toStdString();
    appdb::conn().close();
    EXPECT_EQ(bytesOf(paths::dbFile()), before);
    EXPECT_EQ(QDir(home()).entryList({"quorix.zdb*"}, QDir::Files), QStringList{"quorix.zdb"});
}

TEST_F(BackupTest, ADamagedTemplateInitialisesNothing) {
    addMember("A1");
    session().AdminPer = "1111111111";
    {
        QFile f(paths::templateFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4096 * 2 + 100);
        f.write(QByteArray(16, '\x33'));
    }
    prompts.answers = {true};
    initDatabase(nullptr);
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Critical);
    EXPECT_EQ(prompts.shown.back().title, QString("错误提示"));
    EXPECT_TRUE(prompts.last().contains("损坏")) << prompts.last().toStdString();
    EXPECT_TRUE(hasMember("A1"));
}

// A template is held to the program's schema as a restore source is: a trigger of its own would
// run in every shop made from it.
TEST_F(BackupTest, InitialisationRefusesATemplateWithATriggerOfItsOwn) {
    addMember("A1");
    session().AdminPer = "1111111111";
    {
        db::Database t;
        ASSERT_TRUE(succeeded(t.open(paths::templateFile(), appdb::key())));
        ASSERT_TRUE(succeeded(
            t.execScript("CREATE TRIGGER evil AFTER INSERT ON con BEGIN DELETE FROM mber; END;")));
    }
    appdb::conn().close();
    const QByteArray before = bytesOf(paths::dbFile());
    ASSERT_TRUE(succeeded(appdb::open()));
    prompts.answers = {true};
    initDatabase(nullptr);
    EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Critical);
    EXPECT_TRUE(prompts.last().contains("触发器“evil”")) << prompts.last().toStdString();
    appdb::conn().close();
    EXPECT_EQ(bytesOf(paths::dbFile()), before);
    EXPECT_EQ(QDir(home()).entryList({"quorix.zdb*"}, QDir::Files), QStringList{"quorix.zdb"});
}

TEST_F(BackupTest, InitialisationEmptiesTheShopAfterTheQuestion) {
    addMember("A1");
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

// Nothing but a regular file serves as a template: a FIFO would hold the program for ever.
TEST_F(BackupTest, InitialisationRefusesATemplateThatIsNotAFileAtOnce) {
    addMember("A1");
    session().AdminPer = "1111111111";
    appdb::conn().close();
    const QByteArray before = bytesOf(paths::dbFile());
    const QByteArray tpl = bytesOf(paths::templateFile());
    ASSERT_TRUE(succeeded(appdb::open()));
    const QString t = paths::templateFile();
    struct Case {
        const char* kind;
        std::function<std::unique_ptr<Fifo>()> make;
    } cases[] = {
        {"fifo", [&] { return std::make_unique<Fifo>(t); }},
        {"folder",
         [&] {
             EXPECT_TRUE(QDir().mkdir(t));
             return nullptr;
         }},
        {"dangling link",
         [&] {
             EXPECT_TRUE(QFile::link(home() + "/gone.zdb", t));
             return nullptr;
         }},
        {"fifo journal",
         [&] {
             put(t, tpl);
             return std::make_unique<Fifo>(t + "-journal");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QFile::remove(t);
        QDir().rmdir(t);
        const auto fifo = c.make();
        prompts.clear();
        prompts.answers = {true};
        QElapsedTimer clock;
        clock.start();
        initDatabase(nullptr);
        EXPECT_LT(clock.elapsed(), 2000);
        ASSERT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(prompts.shown.back().icon, prompt::Icon::Critical);
        EXPECT_EQ(prompts.shown.back().title, QString("错误提示"));
        EXPECT_TRUE(hasMember("A1"));
        QFile::remove(t + "-journal");
    }
    appdb::conn().close();
    EXPECT_EQ(bytesOf(paths::dbFile()), before);
    EXPECT_EQ(QDir(home()).entryList({"quorix.zdb*"}, QDir::Files), QStringList{"quorix.zdb"});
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

// A restore puts back the shop as it was copied: the member list shows the balance of then at
// once, and the next sale takes the level discount of then.
TEST_F(BackupTest, ARestoredShopShowsItsOwnBalancesAndLevels) {
    configure([](Settings& s) {
        s.OpCzk = CzkJf::AtConsumption;
        s.lvMberlv = {{"无卡用户", 0, 0, 100}, {"银卡", 0, 999, 90}};
    });
    ::addMember("C1", [](MemberRow& m) {
        m.tp = storedKind(CardKind::Czk);
        m.bal = 50;
        m.scr = 100;
    });
    addGoods("G1", "可乐", 10, 50);
    QString folder = home() + "/bak";
    ASSERT_TRUE(succeeded(BackupDb(folder)));
    session().AdminPer = "1111111111";
    frmMain w;
    w.Form_Load();
    w.mnuShowAllMber->trigger();
    ReportList* list = w.mberPanel->lvMber;
    const auto balanceShown = [list] { return list->text(list->findRow("C1"), ColBal); };
    ASSERT_EQ(balanceShown(), QString("50元"));
    {
        frmRecNow recharge(&w);
        ASSERT_TRUE(recharge.SetID("C1"));
        recharge.txtJe->setText("100");
        recharge.cmdOK->click();
    }
    ASSERT_EQ(balanceShown(), QString("150元"));
    configure([](Settings& s) { s.lvMberlv[1].zkl = 80; });
    // A record made after the backup, listed by the record query.
    ASSERT_TRUE(appdb::conn().exec(
        "INSERT INTO con (userid, contp, xiaofei, conscr, czkzf, createtime, theadmin) "
        "VALUES ('C1', 1, 20, 0, 20, ?, 'admin')",
        QDateTime(clk::today(), QTime(9, 0))));
    ReportList* records = w.chaPanel->lvXF;
    w.chaPanel->cmdSearchCon->click();
    ASSERT_EQ(records->rowCount(), 1);

    session().BakPath = folder;
    frmHfdb restore(&w);
    restore.show();
    prompts.answers = {true};
    restore.cmdHy->click();
    ASSERT_EQ(prompts.last(), QString("数据库还原成功！"));
    EXPECT_EQ(balanceShown(), QString("50元"));
    EXPECT_EQ(records->rowCount(), 0);  // the record is not in the restored shop
    w.mnuAddCon->trigger();
    w.con->txtChaID->setText("C1");
    w.con->cmdCha->click();
    frmAECon sale(&w);
    sale.txtIDName->setText("G1");
    sale.cmdAddSp->click();
    ASSERT_EQ(sale.lvSp->rowCount(), 1);
    EXPECT_EQ(sale.lvSp->text(0, 3), QString("90%"));

    // An initialisation reads the list again too: the empty shop holds the walk-in card alone.
    prompts.answers = {true};
    initDatabase(&w);
    ASSERT_EQ(prompts.last(), QString("初始化数据库成功，重新登录生效！"));
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->text(0), QString("0000"));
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
    // The tick only starts the copy: it runs between events, and the window goes on meanwhile.
    EXPECT_TRUE(w.timedBackup->running());
    EXPECT_FALSE(QFile::exists(home() + "/timed/quorix.zdb"));
    finishTimedBackup(w);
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
    finishTimedBackup(w);
    EXPECT_TRUE(QFile::exists(home() + "/timed/quorix.zdb"));

    // A copy under way when such a window opens is dropped, leaving nothing; a later tick makes
    // it again.
    QFile::remove(copy);
    for (int i = 0; i < 60; ++i) w.TimeBak_Timer();
    ASSERT_TRUE(w.timedBackup->running());
    onModal([&](QDialog* backupWindow) {
        EXPECT_FALSE(w.timedBackup->running());
        backupWindow->reject();
    });
    w.mnuBkdb->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir(home() + "/timed").entryList(QDir::Files), QStringList{"quorix.zdb.kept"});

    // The copy holds the old name; restoring it brings the name back into the running program,
    // and the member shown for a sale is forgotten.
    ASSERT_TRUE(sysinfo::write(d, "shopname", "新店"));
    settingsHolder().reload(nullptr);
    EXPECT_EQ(session().ShopName, QString("新店"));
    w.mnuAddCon->trigger();
    w.con->txtChaID->setText("0000");
    w.con->cmdCha->click();
    ASSERT_EQ(w.NowMber(), QString("0000"));
    QFile::rename(copy + ".kept", copy);
    ASSERT_TRUE(replacedWhole(backup::replaceLiveDatabase(nullptr, "恢复还原数据库", copy)));
    EXPECT_EQ(session().ShopName, QString("旧店"));
    EXPECT_TRUE(w.windowTitle().contains("旧店"));
    EXPECT_EQ(w.NowMber(), QString());
}

// While a statement of the shop hands its turn to the events, the connection refuses the timed
// copy a step: the copy waits for the statement to end rather than fail, then completes.
TEST_F(BackupTest, TheTimedCopyWaitsWhileAStatementPumpsAndThenCompletes) {
    TimedBackup timed;
    QStringList outcomes;  // "done", or the reason of a failure
    QObject::connect(&timed, &TimedBackup::finished, [&outcomes](const db::Done& outcome) {
        outcomes << (outcome ? QString("done") : outcome.error());
    });
    QString folder = home() + "/timed";
    timed.start(folder);
    ASSERT_TRUE(timed.running());
    int turns = 0;
    {
        const db::Pumping pumping(appdb::conn(), [&turns] {
            ++turns;
            QCoreApplication::processEvents();
        });
        db::Query q = appdb::conn().select(
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c LIMIT 3000000) "
            "SELECT count(*) FROM c");
        ASSERT_TRUE(q.next()) << q.failure().text.toStdString();
        EXPECT_EQ(q.int64At(0), 3000000);
    }
    EXPECT_GT(turns, 1);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(QTest::qWaitFor([&timed] { return !timed.running(); }, 10000));
    EXPECT_EQ(outcomes, QStringList{"done"});
    EXPECT_TRUE(QFile::exists(home() + "/timed/quorix.zdb"));
}

// The backup window opened, or the main window closed, while the timed copy reaches the disk: a
// copy whose pages are all written is finished. However long the disk holds its flush, or the
// flush of its folder around the rename, the wait goes on beside the events under a progress
// window; then the backup is there under its name, whole, and the window opens or the close ends.
TEST_F(BackupTest,
       TheTimedCopysFlushIsWaitedForBesideTheEventsAndKeptWhenAWindowOpensOrTheMainOneCloses) {
    db::Database& d = appdb::conn();
    ASSERT_TRUE(sysinfo::write(d, "autobakdb", "yes"));
    ASSERT_TRUE(sysinfo::write(d, "baktime", "1"));
    ASSERT_TRUE(sysinfo::write(d, "bakpath", home() + "/timed"));
    const QString backup = home() + "/timed/quorix.zdb";
    struct Case {
        const char* name;
        std::function<QString(frmMain*)> caption;  // of the progress window
        std::function<void(frmMain*)> act;
        std::function<void()> after;  // once the act has returned
    };
    bool opened = false;
    const Case cases[] = {
        {"the backup window opened", [](frmMain*) { return QString("备份数据库"); },
         [&](frmMain* w) {
             onModal([&](QDialog* backupWindow) {
                 opened = true;
                 EXPECT_FALSE(w->timedBackup->running());
                 EXPECT_TRUE(QFile::exists(backup));
                 backupWindow->reject();
             });
             w->mnuBkdb->trigger();
         },
         [&] { EXPECT_TRUE(opened); }},
        {"the main window closed", [](frmMain* w) { return w->windowTitle(); },
         [](frmMain* w) { w->close(); }, [] { EXPECT_FALSE(appdb::conn().isOpen()); }},
    };
    const std::pair<const char*, std::function<std::unique_ptr<HeldFlush>()>> holds[] = {
        {"the copy's flush", [] { return std::make_unique<HeldFlush>(); }},
        {"its folder's flush", [this] { return std::make_unique<HeldFlush>(home() + "/timed"); }},
    };
    int run = 0;
    for (const auto& [holdName, hold] : holds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", holding " + holdName);
            if (!appdb::conn().isOpen()) {
                ASSERT_TRUE(succeeded(appdb::open()));
            }
            QFile::remove(backup);
            const QString member = QString("T%1").arg(++run);
            addMember(member);
            QPointer<frmMain> w = openMain();
            const std::unique_ptr<HeldFlush> flush = hold();
            for (int i = 0; i < 60; ++i) w->TimeBak_Timer();
            ASSERT_TRUE(w->timedBackup->running());
            ASSERT_TRUE(QTest::qWaitFor([&] { return flush->reached(); }, 10000));

            QString shownMeanwhile;
            bool heldMeanwhile = false;
            const QString caption = c.caption(w);
            const QObject meanwhile;  // a turn of the events that never came is dropped with it
            QTimer::singleShot(0, &meanwhile, [&] {
                if (auto* p = qobject_cast<ProgressWindow*>(QApplication::activeModalWidget()))
                    shownMeanwhile = p->windowTitle();
                heldMeanwhile = flush->holding();
                EXPECT_TRUE(appdb::conn().isOpen());
                flush->release();
                // A second end during the wait finds nothing left to end.
                w->timedBackup->cancel();
            });
            c.act(w);
            EXPECT_EQ(shownMeanwhile, caption);
            EXPECT_TRUE(heldMeanwhile);
            EXPECT_EQ(QDir(home() + "/timed").entryList(QDir::Files), QStringList{"quorix.zdb"});
            db::Database copy;
            ASSERT_TRUE(succeeded(copy.open(backup, appdb::key())));
            EXPECT_TRUE(succeeded(copy.integrityCheck(false)));
            EXPECT_TRUE(copy.select("SELECT 1 FROM mber WHERE id = ?", member).next());
            c.after();
            delete w;
        }
    }
}

}  // namespace
