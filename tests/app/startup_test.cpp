// A start in a program folder where something is not what it should be: it ends at once with a
// message that names the file, and leaves the folder, and every other, as it found them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <sqlcipher/sqlite3.h>

#include <unistd.h>

#include "app/frmLogin.h"
#include "app/program.h"
#include "core/appdb.h"
#include "core/paths.h"
#include "core/shoplock.h"
#include "platform/singleinstance.h"
#include "support/testenv.h"

namespace {

// Runs the real start inside the test's own process, so the start and the test share one shop
// connection, one shop lock and one environment. Each test lays out the folder, calls start() and
// looks at the result, the messages shown and the files. Whatever a start opened or claimed has to
// be given back before the next one.
class StartTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The tests read, replace and remove the shop's files directly, and the start has to open
        // the connection itself, so none may be open by now.
        appdb::conn().close();
        // A start that went well once: its settings file and its key file beside the shop.
        put(paths::iniFile(), "[sms]\ntimeout=3\n");
        key_ = qgetenv("QUORIX_DB_KEY");
    }
    void TearDown() override {
        // The key goes back first, because an ASSERT that ends a test midway can leave the
        // variable unset. The connection is closed before the lock is released, the same order the
        // last test here demands of the program.
        qputenv("QUORIX_DB_KEY", key_);
        appdb::conn().close();
        appdb::shopLock().release();
        ShopTest::TearDown();
    }

    // Starts the program as main() does.
    void start(Started& s) {
        // Needs the test program's application object to be a QApplication, since the cast result
        // is dereferenced. The caller owns s, so what the start made lives as long as the caller's
        // block.
        startProgram(*qobject_cast<QApplication*>(QCoreApplication::instance()), s);
    }

    QByteArray key_;
};

// Each case puts one obstacle in the folder, takes a picture of both folders, starts, and
// compares. The shop, the template and the settings are then put back, so every case begins from
// the same folder and differs from a good one by its own obstacle.
TEST_F(StartTest, AnythingButAFileWhereTheStartReadsOneStopsItAtOnceAndChangesNothing) {
    const QString home = this->home();
    QTemporaryDir outside;
    struct Case {
        const char* name;
        // Returns the owner of a pipe, or nullptr when the obstacle is a plain file, a folder or a
        // link. The loop holds the result until the case is over, so the pipe is there during the
        // start and both comparisons.
        std::function<std::unique_ptr<Fifo>()> make;
        QString names;     // the file the message names
        const char* is;    // what the message says it is
        bool usesKeyFile;  // the key comes from the key file, not the environment
    } cases[] = {
        {"lock file a pipe", [&] { return std::make_unique<Fifo>(home + "/quorix.lock"); },
         "quorix.lock", "命名管道", false},
        {"lock file a link to a device",
         [&] {
             // /dev/zero never reaches an end, so a start that tried to read the file whole would
             // not come back.
             QFile::link("/dev/zero", home + "/quorix.lock");
             return nullptr;
         },
         "quorix.lock", "设备文件", false},
        {"lock file a folder",
         [&] {
             QDir(home).mkdir("quorix.lock");
             return nullptr;
         },
         "quorix.lock", "文件夹", false},
        {"key file a pipe", [&] { return std::make_unique<Fifo>(home + "/quorix.key"); },
         "quorix.key", "命名管道", true},
        {"key file a link to a device",
         [&] {
             QFile::link("/dev/zero", home + "/quorix.key");
             return nullptr;
         },
         "quorix.key", "设备文件", true},
        {"key file too long",
         [&] {
             // An ordinary file this time, so its size has to stop the start, not its kind.
             put(home + "/quorix.key", QByteArray(100000, 'k'));
             return nullptr;
         },
         "quorix.key", "太大", true},
        {"settings a pipe",
         [&] {
             QFile::remove(home + "/quorix.ini");
             return std::make_unique<Fifo>(home + "/quorix.ini");
         },
         "quorix.ini", "命名管道", false},
        {"database a link to a device",
         [&] {
             QFile::remove(home + "/quorix.zdb");
             QFile::link("/dev/zero", home + "/quorix.zdb");
             return nullptr;
         },
         "quorix.zdb", "设备文件", false},
        {"database a link to a pipe elsewhere",
         [&] {
             // A symbolic link may be made before its target exists; the pipe fills the gap on the
             // next line. The message still has to name the shop's file in the program folder, not
             // the pipe it leads to.
             QFile::remove(home + "/quorix.zdb");
             QFile::link(outside.path() + "/shop", home + "/quorix.zdb");
             return std::make_unique<Fifo>(outside.path() + "/shop");
         },
         "quorix.zdb", "命名管道", false},
        {"journal a pipe", [&] { return std::make_unique<Fifo>(home + "/quorix.zdb-journal"); },
         "quorix.zdb-journal", "命名管道", false},
        {"write-ahead log a pipe", [&] { return std::make_unique<Fifo>(home + "/quorix.zdb-wal"); },
         "quorix.zdb-wal", "命名管道", false},
        {"shared memory file a folder",
         [&] {
             QDir(home).mkdir("quorix.zdb-shm");
             return nullptr;
         },
         "quorix.zdb-shm", "文件夹", false},
        {"template a pipe",
         [&] {
             QFile::remove(home + "/quorixbak.zdb");
             return std::make_unique<Fifo>(home + "/quorixbak.zdb");
         },
         "quorixbak.zdb", "命名管道", false},
        {"template a folder",
         [&] {
             QFile::remove(home + "/quorixbak.zdb");
             QDir(home).mkdir("quorixbak.zdb");
             return nullptr;
         },
         "quorixbak.zdb", "文件夹", false},
        {"template a link to a device",
         [&] {
             QFile::remove(home + "/quorixbak.zdb");
             QFile::link("/dev/zero", home + "/quorixbak.zdb");
             return nullptr;
         },
         "quorixbak.zdb", "设备文件", false},
    };
    const QByteArray shop = bytesOf(home + "/quorix.zdb");
    const QByteArray blank = bytesOf(home + "/quorixbak.zdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.usesKeyFile) qunsetenv("QUORIX_DB_KEY");
        const auto fifo = c.make();
        // Taken after the obstacle is in place and before the start, so a difference later can
        // only come from the start. The outside folder is watched too, because a write through a
        // link would land there.
        const QString before = folderState(home);
        const QString beforeOutside = folderState(outside.path());
        prompts.clear();

        QElapsedTimer clock;
        clock.start();
        Started s;
        start(s);
        // Opening a pipe for reading normally waits for a writer, and /dev/zero can be read for
        // ever. Coming back within a second shows that the start waited on neither.
        EXPECT_LT(clock.elapsed(), 1000);

        EXPECT_EQ(s.login, nullptr);
        EXPECT_EQ(s.exitCode, 1);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
        EXPECT_TRUE(prompts.last().contains(c.names)) << prompts.last().toStdString();
        EXPECT_TRUE(prompts.last().contains(c.is)) << prompts.last().toStdString();
        // A lock file of the wrong kind must not be mistaken for one held by a running copy, which
        // would send the user looking for a second window.
        EXPECT_FALSE(prompts.last().contains(ShopLock::kAlreadyRunning));
        EXPECT_FALSE(appdb::shopLock().claimed());
        EXPECT_FALSE(appdb::conn().isOpen());
        EXPECT_EQ(folderState(home), before);
        EXPECT_EQ(folderState(outside.path()), beforeOutside);

        qputenv("QUORIX_DB_KEY", key_);
        // QFile::remove takes files, pipes and links, and for a link it removes the link and not
        // its target. It fails on a folder, which rmdir then takes. For a name that is not there
        // both fail, and that does no harm.
        for (const char* f :
             {"quorix.lock", "quorix.key", "quorix.ini", "quorix.zdb", "quorix.zdb-journal",
              "quorix.zdb-wal", "quorix.zdb-shm", "quorixbak.zdb"})
            if (!QFile::remove(home + "/" + f)) QDir(home).rmdir(f);
        put(home + "/quorix.zdb", shop);
        put(home + "/quorixbak.zdb", blank);
        put(paths::iniFile(), "[sms]\ntimeout=3\n");
    }

    // Put right, the same folder starts.
    prompts.clear();
    // Shows that the refusals above came from the obstacles: the same folder, with the same shop,
    // key and settings, starts without a message.
    Started s;
    start(s);
    EXPECT_NE(s.login, nullptr);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
}

namespace {
// A page in the middle of the file no longer reads back.
QByteArray spoiled(QByteArray bytes) {
    // With pages of 4096 bytes the fourth page begins at byte 12288, so this overwrites bytes
    // 12788 to 12803, inside that page. Sixteen bytes replace sixteen, so the length stays the
    // same and only the content gives the damage away.
    bytes.replace(4096 * 3 + 500, 16, QByteArray(16, '\x11'));
    return bytes;
}

// The shop's bytes after `sql`, run through a connection of its own on a copy.
QByteArray changed(const QByteArray& shop, const QString& sql) {
    QTemporaryDir d;
    const QString f = d.filePath("x.zdb");
    put(f, shop);
    db::Database x;
    EXPECT_TRUE(succeeded(x.open(f, appdb::key())));
    EXPECT_TRUE(succeeded(x.execScript(sql)));
    // Has to come before the bytes are read: closing the last connection folds a write-ahead log
    // into the file and removes the log. Even after a switch to WAL, the single file returned is
    // therefore complete.
    x.close();
    return bytesOf(f);
}

// Whole to SQLite's quick check, not to its full one: a member, and the root pages of two of the
// member table's one-column indexes swapped, so that each index holds the other's values.
QByteArray indexesSwapped(const QByteArray& shop) {
    // Taking an index's own root page from the sum of both gives the other's: with pages 10 and 11
    // the sum is 21, so 10 becomes 11 and 11 becomes 10. The member is needed because two empty
    // indexes could be swapped unnoticed, and its scr of 5 and allcon of 7.5 differ so that the
    // entries disagree with the table.
    const QByteArray bytes = changed(
        shop,
        "INSERT INTO mber (id, tp, scr, allcon, createtime) VALUES ('S1', 0, 5, 7.5, "
        "'2024-01-01 00:00:00');"
        "PRAGMA writable_schema = ON;"
        "UPDATE sqlite_master SET rootpage = (SELECT sum(rootpage) FROM sqlite_master WHERE name "
        "IN ('mber_scr', 'mber_allcon')) - rootpage WHERE name IN ('mber_scr', 'mber_allcon');"
        "PRAGMA writable_schema = OFF;");
    QTemporaryDir d;
    const QString f = d.filePath("x.zdb");
    put(f, bytes);
    db::Database x;
    // Proves that the spoiled file is what the case needs: the quick check does not compare index
    // entries with the table, and the full check does. Without this, a case that expects a refusal
    // could pass for some other reason.
    EXPECT_TRUE(succeeded(x.openReadOnly(f, appdb::key())));
    EXPECT_TRUE(succeeded(x.integrityCheck(true)));
    EXPECT_FALSE(succeeded(x.integrityCheck(false)));
    return bytes;
}

// The files a program killed while it wrote in WAL mode leaves: the shop, and beside it the log
// that holds the last write.
struct KilledInWal {
    QByteArray shop, wal, shm;
};
// Works on the live file itself, not on a copy, and leaves it in WAL mode with member W1 in it.
// The caller therefore has to read the shop's bytes beforehand and write them back afterwards.
KilledInWal killedInWal(const QString& live) {
    db::Database x;
    EXPECT_TRUE(succeeded(x.open(live, appdb::key())));
    EXPECT_TRUE(succeeded(
        x.execScript("PRAGMA journal_mode = WAL; INSERT INTO mber (id, tp, createtime) VALUES "
                     "('W1', 0, '2024-01-01 00:00:00');")));
    // Read while the connection is still open, as a kill would leave the files. After close() the
    // log would be folded into the shop and gone, and there would be nothing to recover.
    KilledInWal k{bytesOf(live), bytesOf(live + "-wal"), bytesOf(live + "-shm")};
    EXPECT_FALSE(k.wal.isEmpty());
    x.close();
    return k;
}
}  // namespace

// Whatever a start finds in its folder, it ends with the shop started or with one message that
// names the file, and leaves the files as each row says: only a running copy keeps the shop, a
// kept file takes the shop's name only once it passes what a restore source passes, and a shop is
// one file once it has been opened.
TEST_F(StartTest, EachStartEndsWithTheShopOrOneMessageNamingTheFile) {
    const QString home = this->home();
    const QString live = paths::dbFile();
    const QString kept = live + ".old";
    const QString lock = home + "/quorix.lock";
    QTemporaryDir outside;
    const QString elsewhere = outside.filePath("quorix.zdb");
    const QByteArray shop = bytesOf(live);
    // The trigger is harmless to the file's structure, so an integrity check passes it. Only a
    // look at the schema can turn this file down, and the message is expected to give the
    // trigger's name.
    const QByteArray withTrigger =
        changed(shop, "CREATE TRIGGER evil AFTER INSERT ON con BEGIN DELETE FROM mber; END;");
    const QByteArray swappedIndexes = indexesSwapped(shop);
    const KilledInWal killed = killedInWal(live);
    put(live, shop);
    const QString notes = outside.filePath("notes.txt");
    // What a good start leaves: the lock file and the shop as one file, with no log, kept file or
    // half-made replacement beside it.
    const QStringList started = {"quorix.lock", "quorix.zdb"};
    using Held = std::shared_ptr<void>;
    struct Case {
        const char* name;
        // Lays out the files and returns whatever must stay alive during the start: a lock holder,
        // a connection or a set of flush answers. shared_ptr<void> can own any of them and still
        // destroys it as its real type. An empty one means that the files are enough.
        std::function<Held()> leave;
        bool starts;
        QStringList says;  // the one message, when it does not start
        QStringList left;  // the shop's files afterwards
        std::function<void()> check = {};
    } cases[] = {
        {"lock file empty",
         [&] {
             // What the lock file says does not decide whether a copy is running. Empty or garbled
             // text is no obstacle, and the start replaces it with its own process id, which the
             // loop checks.
             put(lock, "");
             return Held();
         },
         true,
         {},
         started},
        {"lock file garbled",
         [&] {
             put(lock, "xyz\x01\xff");
             return Held();
         },
         true,
         {},
         started},
        {"lock file held by a running copy",
         [&] { return Held(std::make_shared<LockHolder>(lock)); },
         false,
         {ShopLock::kAlreadyRunning},
         started},
        {"lock file a second name of a file elsewhere",
         [&] {
             put(notes, "the shop's own notes");
             QFile::setPermissions(
                 notes, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
             // A hard link, which QFile::link does not make on Unix. Both names then lead to the
             // same bytes, so writing a process id to the lock file would overwrite the notes.
             EXPECT_EQ(
                 ::link(QFile::encodeName(notes).constData(), QFile::encodeName(lock).constData()),
                 0);
             return Held();
         },
         false,
         {lock, "硬链接"},
         started,
         [&] {
             EXPECT_EQ(bytesOf(notes), "the shop's own notes");
             // Qt gives owner, user, group and others one hex digit each. The mask drops the
             // owner's digit and leaves 6 for the user, 4 for the group and 4 for others, as set
             // above.
             EXPECT_EQ(QFileInfo(notes).permissions() & 0x0777, 0x0644);
         }},
        {"lock file a link to nothing",
         [&] {
             QFile::link(home + "/gone", lock);
             return Held();
         },
         false,
         {lock, "符号链接"},
         started},
        {"kept file with a trigger beside a live file that serves",
         [&] {
             // The live file serves, so the kept one is not needed and its trigger stops nothing.
             // It is gone afterwards, as the expected list shows.
             put(kept, withTrigger);
             return Held();
         },
         true,
         {},
         started},
        {"live file missing, kept file serves",
         [&] {
             QFile::remove(live);
             put(kept, shop);
             return Held();
         },
         true,
         {},
         started},
        {"live file missing, kept file serves, its folder's flush fails after the rename",
         [&] {
             QFile::remove(live);
             put(kept, shop);
             // Flushing the folder succeeds as long as the kept file is still there, and fails
             // with EIO once the rename has taken its old name away. The start must then refuse
             // although the shop already has its proper name, and the check finds it there with
             // its bytes unchanged.
             return Held(std::make_shared<FlushAnswers>([&](const QString& path) {
                 return path == home && !QFile::exists(kept) ? EIO : 0;
             }));
         },
         false,
         {QString(
              "上次还原或初始化数据库时保留的 %1 已经改名为 %2，但无法确认这一步已写入磁盘，程序"
              "无法启动。\n无法写入文件夹：%3（%4）")
              .arg(kept, live, home, QString::fromLocal8Bit(strerror(EIO)))},
         {"quorix.zdb"},
         [&] { EXPECT_EQ(bytesOf(live), shop); }},
        {"live file missing, kept file damaged in a middle page",
         [&] {
             QFile::remove(live);
             put(kept, spoiled(shop));
             return Held();
         },
         false,
         {live, kept, "文件不存在", "已经损坏", "原样保留"},
         {"quorix.zdb.old"},
         [&] { EXPECT_EQ(bytesOf(kept), spoiled(shop)); }},
        {"live file missing, kept file whole to the quick check only",
         [&] {
             // The quick check would let this file through, so the refusal shows that a kept file
             // gets the full check before it may take the shop's name.
             QFile::remove(live);
             put(kept, swappedIndexes);
             return Held();
         },
         false,
         {live, kept, "文件不存在", "已经损坏", "原样保留"},
         {"quorix.zdb.old"},
         [&] { EXPECT_EQ(bytesOf(kept), swappedIndexes); }},
        {"live file damaged, kept file with a trigger",
         [&] {
             put(live, spoiled(shop));
             put(kept, withTrigger);
             return Held();
         },
         false,
         {live, kept, "触发器“evil”", "都原样保留"},
         {"quorix.zdb", "quorix.zdb.old"},
         [&] {
             EXPECT_EQ(bytesOf(live), spoiled(shop));
             EXPECT_EQ(bytesOf(kept), withTrigger);
         }},
        {"live file missing, kept file a link to a shop elsewhere",
         [&] {
             QFile::remove(live);
             put(elsewhere, shop);
             QFile::link(elsewhere, kept);
             return Held();
         },
         false,
         {kept, "符号链接"},
         {"quorix.zdb.old"},
         [&] {
             EXPECT_EQ(QFileInfo(kept).symLinkTarget(), elsewhere);
             EXPECT_EQ(bytesOf(elsewhere), shop);
         }},
        {"live file missing, kept file held by another program",
         [&] {
             QFile::remove(live);
             put(kept, shop);
             // The open exclusive transaction keeps other connections out, and the returned
             // pointer keeps it open through the start and the check. Nothing is written in it, so
             // the file's bytes stay those of the shop.
             auto other = std::make_shared<db::Database>();
             EXPECT_TRUE(succeeded(other->open(kept, appdb::key())));
             EXPECT_TRUE(succeeded(other->execScript("BEGIN EXCLUSIVE")));
             return Held(other);
         },
         false,
         {"正在被其他程序使用", live, "文件不存在", kept},
         {"quorix.zdb.old"},
         [&] { EXPECT_EQ(bytesOf(kept), shop); }},
        {"live file missing, a log left beside its name",
         [&] {
             QFile::remove(live);
             put(kept, shop);
             // SQLite finds a log by the database's name. Renaming the kept file to the live name
             // would pair it with a log that belongs to a different state of the shop, so the
             // start has to stop and leave both.
             put(live + "-wal", killed.wal);
             return Held();
         },
         false,
         {live + "-wal", kept},
         {"quorix.zdb-wal", "quorix.zdb.old"},
         [&] { EXPECT_EQ(bytesOf(kept), shop); }},
        {"a shop killed while it wrote in WAL mode",
         [&] {
             put(live, killed.shop);
             put(live + "-wal", killed.wal);
             put(live + "-shm", killed.shm);
             return Held();
         },
         true,
         {},
         started,
         [&] {
             EXPECT_EQ(journalModeOf(live), "delete");
             // W1 was written only to the log when the bytes were taken, so finding it shows that
             // the log was replayed and not thrown away.
             EXPECT_EQ(appdb::conn().select("SELECT id FROM mber WHERE id = 'W1'").next(), true);
         }},
        {"a shared-memory file left beside a shop in rollback mode",
         [&] {
             put(live + "-shm", killed.shm);
             return Held();
         },
         true,
         {},
         started},
        {"a shop switched to WAL by another program",
         [&] {
             put(live, changed(shop, "PRAGMA journal_mode = WAL;"));
             return Held();
         },
         true,
         {},
         started,
         [&] { EXPECT_EQ(journalModeOf(live), "delete"); }},
        {"what a replacement and a backup cut short left",
         [&] {
             // Each leftover is just the first 4096 bytes of the shop, not a usable database. The
             // start has to clear them by name and must not take one for a shop.
             for (const char* f : {".new", ".new-journal", ".new-wal", ".new-shm", ".new.part",
                                   ".new.part-journal", ".new.part-wal", ".new.part-shm"})
                 put(live + f, shop.left(4096));
             return Held();
         },
         true,
         {},
         started},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        {
            // The inner block sets the lifetimes: held outlasts the start and the checks, and both
            // it and s are gone before the files are removed below.
            const Held held = c.leave();
            Started s;
            start(s);
            if (c.starts) {
                EXPECT_NE(s.login, nullptr);
                EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
            } else {
                EXPECT_EQ(s.login, nullptr);
                EXPECT_EQ(s.exitCode, 1);
                EXPECT_FALSE(appdb::conn().isOpen());
                EXPECT_EQ(prompts.shown.size(), 1u);
                for (const QString& words : c.says)
                    EXPECT_TRUE(prompts.last().contains(words)) << prompts.last().toStdString();
            }
            // QDir::System is needed to list links that lead nowhere, such as the dangling lock
            // file, which would otherwise be missing from the result.
            EXPECT_EQ(
                QDir(home).entryList({"quorix.zdb*", "quorix.lock"},
                                     QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name),
                c.left);
            // Runs before the connection is closed, since the check for W1 asks the shop that the
            // start opened.
            if (c.check) c.check();
            if (c.starts) {
                EXPECT_TRUE(bytesOf(lock).startsWith(QByteArray::number(::getpid())));
            }
        }
        appdb::conn().close();
        appdb::shopLock().release();
        for (const QString& f :
             QDir(home).entryList({"quorix.zdb*", "quorix.lock"}, QDir::AllEntries | QDir::System))
            QFile::remove(home + "/" + f);
        QFile::remove(elsewhere);
        put(live, shop);
    }
}

// A program folder that cannot be one: the start says so and makes nothing.
TEST_F(StartTest, AProgramFolderThatIsAFileStopsTheStart) {
    const QString file = home() + "/notafolder";
    put(file, "x");
    // Points the start at a file where it expects its folder. home() still gives the fixture's own
    // folder, which is how the variable is put back at the end.
    qputenv("QUORIX_HOME", file.toUtf8());
    Started s;
    start(s);
    EXPECT_EQ(s.login, nullptr);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.last().contains("notafolder")) << prompts.last().toStdString();
    EXPECT_EQ(bytesOf(file), QByteArray("x"));
    qputenv("QUORIX_HOME", home().toUtf8());
}

// What the shop's connection found as it closed.
struct AtClose {
    int closes = 0;
    bool shopHeld = false;
};

// SQLite calls this from inside the close, with the AtClose given at registration as its second
// argument. That is the one moment at which the order of closing and letting go can be seen;
// afterwards both are done.
int noteClose(unsigned, void* at, void*, void*) {
    auto* a = static_cast<AtClose*>(at);
    ++a->closes;
    FileLock other;  // what another copy of the program would meet
    // claimed() is only this program's own view, so a second lock is tried on the shop's file as
    // well. Taken means that another copy would still be turned away at this point.
    a->shopHeld =
        appdb::shopLock().claimed() && other.lock(paths::dbFile()) == FileLock::Result::Taken;
    return 0;
}

// The run's end closes the shop's connection before it lets go of the shop: a copy that takes the
// shop next never meets this one's connection on the file.
TEST_F(StartTest, TheRunsEndClosesTheConnectionBeforeItLetsGoOfTheShop) {
    // Declared outside the block because the close that fills it in may come as late as the end of
    // s.
    AtClose at;
    {
        Started s;
        start(s);
        ASSERT_NE(s.login, nullptr);
        ASSERT_TRUE(appdb::conn().isOpen());
        sqlite3_trace_v2(appdb::conn().handle(), SQLITE_TRACE_CLOSE, noteClose, &at);
        s.login->cmdExit->click();  // leaving at the login, as a person does
    }
    // If the run's end left the connection open, TearDown would close it after at is gone and the
    // callback would write through a dead pointer. Taking the hook off first lets the checks below
    // fail in an orderly way.
    if (appdb::conn().isOpen()) sqlite3_trace_v2(appdb::conn().handle(), 0, nullptr, nullptr);
    // Without a close the callback never runs and shopHeld stays false, so the count tells a
    // missing close from one that came after the lock was released.
    EXPECT_EQ(at.closes, 1);
    EXPECT_TRUE(at.shopHeld);
    EXPECT_FALSE(appdb::shopLock().claimed());
}

}  // namespace
