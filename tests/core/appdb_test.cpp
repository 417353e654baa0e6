/*
 * Runs the shop database on real files: what a new shop holds, what a first start writes to disk,
 * how the live file is replaced, and which second copies the shop lock turns away. The tests work
 * through one shared connection, appdb::conn(), and find their files through QUORIX_HOME and
 * QUORIX_DB_KEY. A test that points these elsewhere therefore closes the connection first and puts
 * back what later steps rely on. The disk's answers to a flush are replaced through hooks, so that
 * order and failure can be observed without a real fault.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/appdb.h"
#include "core/paths.h"
#include "core/shared.h"
#include "core/sysinfo.h"
#include "core/shoplock.h"
#include "platform/dbcopy.h"
#include "platform/files.h"
#include "support/testenv.h"

namespace {

// Gives the first column of the first row, or -1 when no row comes. A count(*) is never negative,
// so -1 cannot be mistaken for an empty table.
qint64 count(const QString& sql) {
    db::Query q = appdb::conn().select(sql);
    return q.next() ? q.int64At(0) : -1;
}

class AppDbTest : public ShopTest {};

TEST_F(AppDbTest, EmptyShopHoldsEveryTableAndTheBuiltInRows) {
    const QStringList tables = {
        "admintb",   "sysinfo", "mberlv",  "xfjf", "recr", "xiaofeifanxian", "chongzhifanxian",
        "jckfangan", "exgd",    "splb",    "sptb", "jttb", "mber",           "rectb",
        "jckcztb",   "con",     "xiangxi", "extb", "txtb"};
    for (const QString& t : tables)
        EXPECT_EQ(
            count("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='" + t + "'"), 1)
            << t.toStdString();
    // The loop above finds a missing table, this total finds one too many. SQLite makes
    // sqlite_sequence itself for AUTOINCREMENT columns, so it is left out of the 19.
    EXPECT_EQ(
        count(
            "SELECT count(*) FROM sqlite_master WHERE type='table' AND name <> 'sqlite_sequence'"),
        19);
    EXPECT_EQ(count("SELECT count(*) FROM sysinfo"), 31);

    db::Query admin =
        appdb::conn().select("SELECT adminpwd, adminper FROM admintb WHERE adminname = 'admin'");
    ASSERT_TRUE(admin.next());
    // The marker stands for "no password": with it stored, a login with nothing typed is accepted.
    EXPECT_EQ(admin.text("adminpwd"), QString("*nopwd*"));
    EXPECT_EQ(admin.text("adminper"), QString("1111111111"));

    db::Query m = appdb::conn().select("SELECT * FROM mber WHERE id = '0000'");
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.toInt64("tp"), 0);
    EXPECT_EQ(m.text("name"), QString("无卡用户"));
    EXPECT_TRUE(m.toBool("state"));
    EXPECT_FALSE(m.toBool("chguoqi"));
    // An empty QString equals a null one, so this holds whether the column is NULL or an empty
    // text.
    EXPECT_EQ(m.text("tel"), QString());

    // The rowid order is the order of insertion, and the built-in level has to come first: level
    // lookups go through the rows in list order.
    db::Query lv =
        appdb::conn().select("SELECT lvname, lvup, lvdown, zkl FROM mberlv ORDER BY rowid");
    ASSERT_TRUE(lv.next());
    EXPECT_EQ(lv.text("lvname"), QString("无卡用户"));
    EXPECT_EQ(lv.toInt64("lvdown"), 0);

    EXPECT_EQ(sysinfo::read(appdb::conn(), "UI").value(), QString("19"));
    EXPECT_FALSE(sysinfo::read(appdb::conn(), "nokey").has_value());
    // A write changes an existing key and adds none. It returns false for an unknown key, and the
    // count after it is still 31.
    EXPECT_FALSE(sysinfo::write(appdb::conn(), "nokey", "x"));
    EXPECT_EQ(count("SELECT count(*) FROM sysinfo"), 31);
}

TEST_F(AppDbTest, JournalTimeDefaultsToNowAndCardNumbersIgnoreCase) {
    // The insert leaves createtime out, so the value read back below comes from the column's
    // default.
    ASSERT_TRUE(appdb::conn().exec(
        "INSERT INTO jttb (spid, jt, jtnum, num, theadmin) VALUES ('a', 1, 2, 2, 'admin')"));
    db::Query q = appdb::conn().select("SELECT createtime FROM jttb");
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(QDateTime::fromString(q.text("createtime"), "yyyy-MM-dd HH:mm:ss").isValid());
    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = '0000'"), 1);
    ASSERT_TRUE(appdb::conn().exec(
        "INSERT INTO mber (id, tp, createtime) VALUES ('Ab', 0, '2024-01-01 00:00:00')"));
    // The card was stored as 'Ab' and is found as 'aB'. The insert of 'AB' that follows must then
    // fail as a duplicate of the same card.
    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = 'aB'"), 1);
    EXPECT_FALSE(appdb::conn().exec(
        "INSERT INTO mber (id, tp, createtime) VALUES ('AB', 0, '2024-01-01 00:00:00')"));
}

TEST_F(AppDbTest, FirstStartCreatesKeyTemplateAndDatabase) {
    // The shared connection is still on the fixture's shop and has to let go before open() works
    // in another folder.
    appdb::conn().close();
    QTemporaryDir fresh;
    qputenv("QUORIX_HOME", fresh.path().toUtf8());
    // Without the variable the key has to come from a key file, which the first start must make.
    // The old value is kept to be put back, and serves below as a key that must not fit.
    const QByteArray testKey = qgetenv("QUORIX_DB_KEY");
    qunsetenv("QUORIX_DB_KEY");
    // What reached the disk, and whether the shop was open by then.
    std::vector<std::pair<QString, bool>> synced;
    // Notes each flushed path together with the state of the connection at that moment, and
    // answers 0 for success. The hook refers to a local list, so it is removed as soon as open()
    // returns.
    files::setSyncHook([&synced](const QString& path) {
        synced.emplace_back(QFileInfo(path).absoluteFilePath(), appdb::conn().isOpen());
        return 0;
    });
    const db::Done opened = appdb::open();
    files::setSyncHook({});
    // Put back before the first ASSERT, since a failed ASSERT leaves the test at once. QUORIX_HOME
    // stays on the new folder because the paths read below depend on it.
    qputenv("QUORIX_DB_KEY", testKey);
    ASSERT_TRUE(succeeded(opened));
    // The new shop, then its folder, are on the disk before it is opened: a power cut must not
    // leave an empty shop beside its saved key.
    const auto shopSynced =
        std::find(synced.begin(), synced.end(),
                  std::pair{QFileInfo(paths::dbFile()).absoluteFilePath(), false});
    ASSERT_NE(shopSynced, synced.end());
    // The search starts at the entry of the shop file, not at the beginning, so a folder flushed
    // only before the file does not count.
    EXPECT_NE(std::find(shopSynced, synced.end(),
                        std::pair{QFileInfo(paths::dbFile()).absolutePath(), false}),
              synced.end());
    EXPECT_TRUE(QFile::exists(paths::templateFile()));
    EXPECT_TRUE(QFile::exists(paths::dbFile()));
    ASSERT_TRUE(QFile::exists(paths::keyFile()));
    // The key, the template and the shop may grant nothing to group or others; masking those four
    // bits must leave no permission.
    for (const QString& f : {paths::keyFile(), paths::templateFile(), paths::dbFile()})
        EXPECT_EQ(QFileInfo(f).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions())
            << f.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM sysinfo"), 31);

    // The key is the file's, and both files are keyed with it.
    QFile kf(paths::keyFile());
    ASSERT_TRUE(kf.open(QIODevice::ReadOnly));
    const QByteArray k = kf.readAll().trimmed();
    db::Database t;
    EXPECT_TRUE(t.open(paths::templateFile(), k));
    // The failed opening with another key shows that the file is really keyed, so the success
    // above means something.
    EXPECT_FALSE(t.open(paths::templateFile(), testKey));
}

// A file system with no folder flush at all (a shared folder of a virtual machine, an older SMB
// mount) answers EINVAL or EBADF: a first start, a backup and a restore go on there as anywhere.
// An I/O error fails each as a failed write, naming what it could not write, and changes nothing.
TEST_F(AppDbTest, AFolderTheDiskCannotFlushCountsAsFlushedAndAnIOErrorFails) {
    const QString backups = home() + "/bak";
    QString folder = backups;
    ASSERT_TRUE(succeeded(BackupDb(folder)));
    // The first backup is moved away to serve as the source of each restore. It was taken before
    // the shop was renamed, so it still says "noname" while the live shop says "before": the name
    // tells which file is live.
    const QString source = home() + "/source/quorix.zdb";
    ASSERT_TRUE(QDir().mkpath(home() + "/source"));
    ASSERT_TRUE(QFile::rename(backups + "/quorix.zdb", source));
    ASSERT_TRUE(sysinfo::write(appdb::conn(), "shopname", "before"));
    const QByteArray testKey = qgetenv("QUORIX_DB_KEY");
    const QByteArray testHome = qgetenv("QUORIX_HOME");
    for (const int answer : {EINVAL, EBADF, EIO}) {
        const QString reason = QString::fromLocal8Bit(strerror(answer));
        SCOPED_TRACE(reason.toStdString());
        const bool fails = answer == EIO;
        // Only folders get the answer under test, while flushes of files succeed. The object lives
        // to the end of the loop body, so the answers also apply to the restore, the first start
        // and the reopening.
        const FlushAnswers folders(
            [answer](const QString& path) { return QFileInfo(path).isDir() ? answer : 0; });

        folder = backups;
        const auto backedUp = BackupDb(folder);
        EXPECT_EQ(backedUp.failed(), fails);
        if (fails) {
            EXPECT_EQ(backedUp.error(), QString("无法写入文件夹：%1（%2）").arg(backups, reason));
            // A backup that failed leaves no file behind, neither a finished one nor a partial
            // one.
            EXPECT_EQ(QDir(backups).entryList(QDir::Files), QStringList());
        } else {
            EXPECT_EQ(backedUp->unflushed, QString());
            EXPECT_EQ(QDir(backups).entryList(QDir::Files), QStringList{"quorix.zdb"});
            // The folder has to be empty again, or the EIO round would find this backup and look
            // as if it had left something.
            QFile::remove(backups + "/quorix.zdb");
        }

        const auto restored = appdb::replaceLive(source, {});
        // The connection must be open again whether the restore worked or not, as the rest of the
        // program goes on using it.
        EXPECT_TRUE(appdb::conn().isOpen());
        EXPECT_EQ(sysinfo::read(appdb::conn(), "shopname").value_or("?"),
                  QString(fails ? "before" : "noname"));
        if (fails) {
            ASSERT_TRUE(restored.failed());
            EXPECT_EQ(restored.error(), QString("无法写入文件夹：%1（%2）").arg(home(), reason));
        } else {
            EXPECT_TRUE(replacedWhole(restored));
            ASSERT_TRUE(sysinfo::write(appdb::conn(), "shopname", "before"));
        }
        // The pattern also catches helper files named after the shop, such as quorix.zdb.new or
        // quorix.zdb.old.
        EXPECT_EQ(QDir(home()).entryList({"quorix.zdb*"}, QDir::Files), QStringList{"quorix.zdb"});

        // A first start in a folder of its own, with a key file of its own.
        {
            QTemporaryDir fresh;
            qputenv("QUORIX_HOME", fresh.path().toUtf8());
            qunsetenv("QUORIX_DB_KEY");
            const db::Done opened = appdb::open();
            // Closed while the new folder still exists and before the environment changes back, so
            // the connection does not outlive its shop.
            appdb::conn().close();
            EXPECT_EQ(opened.failed(), fails);
            if (fails) {
                // The message has two layers: the key file that could not be written, then the
                // folder and the system's reason.
                EXPECT_EQ(opened.error(),
                          QString("无法写入数据库密钥文件 %1。\n无法写入文件夹：%2（%3）")
                              .arg(paths::keyFile(), fresh.path(), reason));
                // Not even the key file may stay after the failure.
                EXPECT_EQ(QDir(fresh.path()).entryList(QDir::Files), QStringList());
            } else {
                EXPECT_EQ(QDir(fresh.path()).entryList(QDir::Files),
                          (QStringList{"quorix.key", "quorix.zdb", "quorixbak.zdb"}));
            }
            // The checks in this block are EXPECTs, which do not leave the test, so these two
            // lines are reached even when one of them fails.
            qputenv("QUORIX_DB_KEY", testKey);
            qputenv("QUORIX_HOME", testHome);
        }
        // The folder answers are still in force here, so an existing shop has to open even while
        // folder flushes give EIO.
        ASSERT_TRUE(succeeded(appdb::open()));
    }
}

TEST_F(AppDbTest, MissingDatabaseWithATemplateIsAnErrorNotANewShop) {
    appdb::conn().close();
    // The template stays in place: it is the sign that a shop existed here, so its missing
    // database must be reported and not quietly made anew.
    ASSERT_TRUE(QFile::remove(paths::dbFile()));
    ASSERT_TRUE(QFile::exists(paths::templateFile()));
    const db::Done opened = appdb::open();
    EXPECT_TRUE(opened.failed());
    EXPECT_TRUE(opened.error().contains("quorix.zdb"));
    // The refused start must not leave an empty database either, since the next start would take
    // it for the shop.
    EXPECT_FALSE(QFile::exists(paths::dbFile()));
}

TEST_F(AppDbTest, ReplacingTheLiveFileReopensOnTheNewData) {
    // The copy is made before the name changes, so it holds "noname" and the live file "after".
    // Reading "noname" later proves that the swap took place.
    ASSERT_TRUE(db::Copy(appdb::conn(), home() + "/copy.zdb", appdb::key()).run());
    ASSERT_TRUE(
        appdb::conn().exec("UPDATE sysinfo SET keyvalue = 'after' WHERE infokey = 'shopname'"));
    ASSERT_TRUE(replacedWhole(appdb::replaceLive(home() + "/copy.zdb", {})));
    EXPECT_TRUE(appdb::conn().isOpen());
    EXPECT_EQ(sysinfo::read(appdb::conn(), "shopname").value(), QString("noname"));
    // A write after the swap lands in the live file.
    ASSERT_TRUE(sysinfo::write(appdb::conn(), "shopname", "new"));
    // The file is opened again by its path on a separate connection. Had the shared one still been
    // writing to the replaced file, it would read back "new" itself, but this one would not.
    appdb::conn().close();
    db::Database live;
    ASSERT_TRUE(live.open(paths::dbFile(), appdb::key()));
    EXPECT_EQ(sysinfo::read(live, "shopname").value(), QString("new"));
    EXPECT_FALSE(QFile::exists(paths::dbFile() + ".new"));
}

// The environment of a copy started elsewhere: its program folder, temporary folder and home.
class OtherStart {
public:
    // The old values are read in the initialiser list, before the body overwrites them. Swapping
    // the two would save the new values and restore nothing.
    OtherStart(const QString& home, const QString& tmp)
        : home0_(qgetenv("QUORIX_HOME")), tmp0_(qgetenv("TMPDIR")), user0_(qgetenv("HOME")) {
        qputenv("TMPDIR", tmp.toUtf8());
        qputenv("HOME", tmp.toUtf8());
        qputenv("QUORIX_HOME", home.toUtf8());
    }
    // An empty saved TMPDIR is taken as not set, so the variable is removed instead of being left
    // empty.
    ~OtherStart() {
        qputenv("QUORIX_HOME", home0_);
        qputenv("HOME", user0_);
        if (tmp0_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp0_);
    }

private:
    // The values in force before this object, held until its destructor puts them back.
    QByteArray home0_, tmp0_, user0_;
};

TEST_F(AppDbTest, OneCopyPerShopWhicheverPathLeadsToIt) {
    // Held during the whole loop below. Both locks live in this one process, so the lock must also
    // refuse a second holder within a process.
    ShopLock running;
    ASSERT_TRUE(running.claim() == ShopLock::Claim::Held);
    EXPECT_EQ(QFileInfo(paths::lockFile()).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    QTemporaryDir elsewhere;
    const QString at = elsewhere.path();
    ASSERT_TRUE(QFile::link(home(), at + "/shop"));
    for (const char* f : {"/linkeddb", "/hardlinked", "/copied", "/othershop", "/tmp"})
        QDir().mkpath(at + f);
    ASSERT_TRUE(QFile::link(paths::dbFile(), at + "/linkeddb/quorix.zdb"));
    // A hard link has no target path to resolve: both names are equal, and only the identity of
    // the file shows that it is the same shop.
    ASSERT_EQ(::link(QFile::encodeName(paths::dbFile()).constData(),
                     QFile::encodeName(at + "/hardlinked/quorix.zdb").constData()),
              0);
    ASSERT_TRUE(QFile::copy(paths::dbFile(), at + "/copied/quorix.zdb"));
    struct Case {
        QString folder;
        bool starts;
    } cases[] = {
        {home(), false},
        {at + "/shop", false},        // the folder through a link
        {at + "/linkeddb", false},    // a folder whose database links to the shop
        {at + "/hardlinked", false},  // the shop's file under a second name
        {at + "/copied", true},       // a copy of the shop is a shop of its own
        {at + "/othershop", true},    // another shop altogether
    };
    for (const Case& c : cases) {
        // Declared before the lock, so the lock object is destroyed first, while the other start's
        // environment still applies.
        const OtherStart env(c.folder, at + "/tmp");
        ShopLock second;
        EXPECT_EQ(second.claim() == ShopLock::Claim::Held, c.starts) << c.folder.toStdString();
    }
    // A copy killed or closed leaves nothing that keeps the next one out.
    running.release();
    // Claims through the hard link, one of the paths refused in the loop, so the release must have
    // freed the shop itself.
    const OtherStart env(at + "/hardlinked", at + "/tmp");
    ShopLock next;
    EXPECT_TRUE(next.claim() == ShopLock::Claim::Held);
}

// The lock is on the shop's file, so it must follow the file that a restore puts in its place, and
// a database the first start creates.
TEST_F(AppDbTest, TheLockFollowsTheShopThroughAReplacementAndAFirstStart) {
    ASSERT_TRUE(db::Copy(appdb::conn(), home() + "/copy.zdb", appdb::key()).run());
    ASSERT_TRUE(appdb::shopLock().claim() == ShopLock::Claim::Held);
    QTemporaryDir elsewhere;
    const QString at = elsewhere.path();
    // Tells whether another copy started in that folder could claim the shop. The environment and
    // the trial lock are gone again when it returns.
    auto secondStarts = [&](const QString& folder) {
        const OtherStart env(folder, at);
        ShopLock second;
        return second.claim() == ShopLock::Claim::Held;
    };
    // Gives the current live file a second name in a folder of its own. That name stays with the
    // same file even after another one takes its place at the live path.
    auto hardLink = [&](const QString& folder) {
        QDir().mkpath(folder);
        return ::link(QFile::encodeName(paths::dbFile()).constData(),
                      QFile::encodeName(folder + "/quorix.zdb").constData()) == 0;
    };
    ASSERT_TRUE(hardLink(at + "/before"));
    ASSERT_TRUE(replacedWhole(appdb::replaceLive(home() + "/copy.zdb", {})));
    ASSERT_TRUE(hardLink(at + "/after"));
    EXPECT_FALSE(secondStarts(at + "/after"));
    EXPECT_FALSE(secondStarts(home()));
    EXPECT_TRUE(secondStarts(at + "/before"));  // the replaced file is the shop no more

    appdb::conn().close();
    // Only a path so far; nothing in the test creates this folder before the claim.
    const QString fresh = at + "/fresh";
    {
        const OtherStart env(fresh, at);
        // The shared lock, held until now for the first shop, is claimed again under the new home,
        // before a database exists there. The open() after it creates the file that the lock must
        // then cover.
        ASSERT_TRUE(appdb::shopLock().claim() == ShopLock::Claim::Held);
        ASSERT_TRUE(succeeded(appdb::open()));
        // Made inside the block, because the live path follows QUORIX_HOME and would lead to the
        // first shop outside it.
        ASSERT_TRUE(hardLink(at + "/created"));
    }
    EXPECT_FALSE(secondStarts(at + "/created"));
    appdb::conn().close();
    appdb::shopLock().release();
    // The same folder is free after the release, so the refusal above came from the lock and not
    // from the folder.
    EXPECT_TRUE(secondStarts(at + "/created"));
}

}  // namespace
