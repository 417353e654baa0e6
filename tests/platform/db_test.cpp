#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/background.h"
#include "platform/db.h"
#include "platform/dbcopy.h"
#include "support/testenv.h"

#include <sqlcipher/sqlite3.h>

namespace {

QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A whole copy as a backup makes it; its error, when it fails, in `error`.
bool copyTo(db::Database& source, const QString& dest, const QByteArray& key,
            QString* error = nullptr) {
    db::Copy copy(source, dest, key);
    const bool ok = copy.run();
    if (error) *error = copy.error();
    return ok;
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("t.zdb");
        ASSERT_TRUE(d.create(path, "key-a"));
        ASSERT_TRUE(
            d.execScript("CREATE TABLE t (id TEXT COLLATE NOCASE PRIMARY KEY, n INTEGER, "
                         "x REAL, s TEXT);"));
    }
    int count() {
        db::Query q = d.select("SELECT count(*) FROM t");
        return q.next() ? static_cast<int>(q.int64At(0)) : -1;
    }
    QTemporaryDir dir;
    QString path;
    db::Database d;
};

TEST_F(DbTest, AnotherKeyOrNoKeyCannotReadAndChangesNothing) {
    ASSERT_TRUE(d.exec("INSERT INTO t (id, n) VALUES (?, ?)", QString("a"), 1));
    d.close();
    const QByteArray before = digest(path);
    for (const QByteArray& key : {QByteArray("key-b"), QByteArray()}) {
        db::Database other;
        const db::Done opened = other.open(path, key);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(opened.error().isEmpty());
        EXPECT_FALSE(other.isOpen());
    }
    EXPECT_EQ(digest(path), before);
    // The plain header of an unencrypted file is nowhere in ours.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    db::Database again;
    EXPECT_TRUE(again.open(path, "key-a"));
}

TEST_F(DbTest, MissingFileIsNotCreatedByOpen) {
    db::Database other;
    EXPECT_FALSE(other.open(dir.filePath("none.zdb"), "key-a"));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.zdb")));
}

TEST_F(DbTest, FailedTransactionLeavesNothing) {
    {
        db::Transaction t(d);
        ASSERT_TRUE(t.begun());
        EXPECT_TRUE(d.exec("INSERT INTO t (id) VALUES (?)", QString("a")));
        EXPECT_TRUE(d.exec("INSERT INTO t (id) VALUES (?)", QString("b")));
        EXPECT_EQ(db::Database::openTransactions(), 1);
        // Same key in other letter case: the NOCASE key refuses it midway.
        EXPECT_FALSE(d.exec("INSERT INTO t (id) VALUES (?)", QString("A")));
    }
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(db::Database::openTransactions(), 0);
    EXPECT_FALSE(d.inTransaction());
}

TEST_F(DbTest, EachResultCarriesTheErrorOfItsOwnCall) {
    const db::Done first = d.exec("INSERT INTO nowhere (id) VALUES (1)");
    const db::Done second = d.exec("INSERT INTO t (nocolumn) VALUES (1)");
    EXPECT_TRUE(first.error().contains("nowhere")) << first.error().toStdString();
    EXPECT_TRUE(second.error().contains("nocolumn")) << second.error().toStdString();

    // A read that fails keeps its words even after other calls succeed.
    db::Query q = d.select("SELECT missing FROM t");
    EXPECT_FALSE(q.next());
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('a')"));
    EXPECT_FALSE(q.ok());
    EXPECT_TRUE(q.failure().text.contains("missing")) << q.failure().text.toStdString();
    EXPECT_FALSE(q.exec());
    EXPECT_EQ(q.exec().error(), q.failure().text);

    // A lock another connection holds reads as busy, at the start of a transaction too.
    db::Database other;
    ASSERT_TRUE(other.open(path, "key-a"));
    ASSERT_TRUE(other.execScript("BEGIN EXCLUSIVE"));
    d.setBusyTimeout(50);
    db::Transaction t(d);
    EXPECT_TRUE(t.begun().busy()) << t.begun().error().toStdString();
    EXPECT_TRUE(t.commit().busy());
    EXPECT_FALSE(second.busy());
}

TEST_F(DbTest, NestedGuardRollsBackOnlyItsOwnPart) {
    db::Transaction outer(d);
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('a')"));
    {
        db::Transaction inner(d);
        ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('b')"));
    }
    ASSERT_TRUE(outer.commit());
    EXPECT_EQ(count(), 1);
}

TEST_F(DbTest, ReadsByColumnNameWithNullAsEmptyOrZero) {
    ASSERT_TRUE(d.exec("INSERT INTO t (id, n, x, s) VALUES (?, ?, ?, ?)", QString("k"),
                       qint64(5000000000), 2.5, QString("中文")));
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES (?)", QString("z")));
    db::Query q = d.select("SELECT id, n, x, s FROM t ORDER BY rowid");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt64("N"), 5000000000LL);
    EXPECT_DOUBLE_EQ(q.toDouble("x"), 2.5);
    EXPECT_EQ(q.text("s"), QString("中文"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull("s"));
    EXPECT_EQ(q.text("s"), QString());
    EXPECT_EQ(q.toInt64("n"), 0);
    EXPECT_EQ(q.toDouble("x"), 0.0);
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(q.ok());
}

TEST_F(DbTest, BoundTextIsNeverSql) {
    const QString evil = "x'); DROP TABLE t; --";
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES (?)", evil));
    db::Query q = d.select("SELECT id FROM t WHERE id = ?", evil);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("id"), evil);
}

TEST(DbDates, TextFormCutToTheSecond) {
    const QDateTime t(QDate(2024, 2, 29), QTime(23, 59, 59, 700));
    EXPECT_EQ(db::toText(t), QString("2024-02-29 23:59:59"));
    EXPECT_EQ(db::toText(QDate(2024, 1, 31)), QString("2024-01-31 00:00:00"));
    // Fixed width: text order is time order, and a day's midnight lies inside a range that ends
    // at that midnight.
    EXPECT_LT(db::toText(QDate(2024, 5, 2)), QString("2024-05-02 00:00:01"));
}

TEST_F(DbTest, BackupIsKeyedCompleteAndReplacesAnOlderCopy) {
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('a')"));
    const QString copy = dir.filePath("copy.zdb");
    QString error;
    ASSERT_TRUE(copyTo(d, copy, "key-a", &error)) << error.toStdString();
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('b')"));
    ASSERT_TRUE(copyTo(d, copy, "key-a"));
    EXPECT_FALSE(QFile::exists(copy + ".part"));

    db::Database c;
    EXPECT_FALSE(c.open(copy, QByteArray()));
    ASSERT_TRUE(c.open(copy, "key-a"));
    db::Query q = c.select("SELECT count(*) FROM t");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.int64At(0), 2);
}

// The last guard of every backup, restore and initialisation: a copy that would not be a keyed
// database is refused, in one go or in steps. It leaves no file, and an older copy under that
// name stays as it was.
TEST_F(DbTest, ACopyThatIsNotKeyedIsRefusedAndLeavesNothing) {
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('a')"));
    const QString older = dir.filePath("older.zdb");
    ASSERT_TRUE(copyTo(d, older, "key-a"));
    const QByteArray olderBytes = digest(older);
    db::Database plain;  // a database without a key, as another tool writes it
    ASSERT_TRUE(plain.create(dir.filePath("plain.db"), QByteArray()));
    ASSERT_TRUE(plain.execScript("CREATE TABLE p (x); INSERT INTO p VALUES (1);"));
    struct Case {
        const char* what;
        db::Database* source;
        QByteArray key;
        const char* error;
    } cases[] = {
        {"an empty key writes in the clear", &d, QByteArray(), "备份文件没有加密"},
        // Its pages carry no room for the cipher's checksums: the copy would not open again.
        {"a source without a key", &plain, "key-a", "备份文件无法用密钥打开"},
    };
    for (const Case& c : cases) {
        for (const QString& dest : {dir.filePath("copy.zdb"), older}) {
            SCOPED_TRACE(std::string(c.what) + " -> " + dest.toStdString());
            QString error;
            EXPECT_FALSE(copyTo(*c.source, dest, c.key, &error));
            EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
            db::Copy stepped(*c.source, dest, c.key, 1);
            EXPECT_FALSE(stepped.run());
            EXPECT_TRUE(stepped.error().startsWith(c.error)) << stepped.error().toStdString();
            EXPECT_EQ(QDir(dir.path()).entryList({"copy*", "*.part"}, QDir::Files), QStringList());
            EXPECT_EQ(digest(older), olderBytes);
        }
    }
}

TEST_F(DbTest, ALockedFileIsBusyNotAWrongKey) {
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('a')"));
    ASSERT_TRUE(d.execScript("BEGIN EXCLUSIVE"));  // another program writing the file
    db::Database other;
    const db::Done opened = other.open(path, "key-a");
    EXPECT_FALSE(opened);
    EXPECT_TRUE(opened.busy());
    EXPECT_EQ(other.openFailure(), db::OpenFailure::Busy);
    EXPECT_TRUE(opened.error().contains("正在被其他程序使用")) << opened.error().toStdString();
    EXPECT_FALSE(opened.error().contains("密钥"));

    // A lock released within the time-out is waited for: the open succeeds.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(d.execScript("COMMIT"));
    });
    const db::Done waited = other.open(path, "key-a");
    EXPECT_TRUE(waited) << waited.error().toStdString();
    release.join();

    db::Database wrong;
    EXPECT_FALSE(wrong.open(path, "key-b"));
    EXPECT_EQ(wrong.openFailure(), db::OpenFailure::WrongKey);
}

TEST_F(DbTest, OnlyOneStatementIsPrepared) {
    struct Case {
        const char* sql;
        bool prepared;
    } cases[] = {
        {"INSERT INTO t (id) VALUES ('a')", true},
        {"INSERT INTO t (id) VALUES ('b');", true},
        {"INSERT INTO t (id) VALUES ('c') ;; \n\t", true},
        {"INSERT INTO t (id) VALUES ('d'); -- the last one", true},
        {"INSERT INTO t (id) VALUES ('e'); DELETE FROM t", false},
        {"INSERT INTO t (id) VALUES ('f'); ; INSERT INTO t (id) VALUES ('g')", false},
        {"INSERT INTO t (id) VALUES ('h'); garbage", false},
    };
    for (const Case& c : cases) {
        db::Query q = d.prepare(c.sql);
        EXPECT_EQ(q.prepared(), c.prepared) << c.sql;
        EXPECT_EQ(!q.exec().failed(), c.prepared) << c.sql;
    }
    db::Query q = d.select("SELECT group_concat(id, '') FROM t");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.textAt(0), QString("abcd"));  // nothing of a refused text ran, not even its start
}

TEST_F(DbTest, FilesAreTheOwnersOnly) {
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('a')"));
    ASSERT_TRUE(copyTo(d, dir.filePath("copy.zdb"), "key-a"));
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther;
    for (const QString& f : {path, dir.filePath("copy.zdb")})
        EXPECT_EQ(QFileInfo(f).permissions() & others, QFile::Permissions()) << f.toStdString();
}

TEST_F(DbTest, CopyInStepsTakesWritesBetweenStepsAndLeavesNothingWhenDropped) {
    ASSERT_TRUE(d.execScript("BEGIN"));
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(d.exec("INSERT INTO t (id, s) VALUES (?, ?)", QString::number(i),
                           QString(600, QChar('x'))));
    ASSERT_TRUE(d.execScript("COMMIT"));
    const QString copyPath = dir.filePath("copy.zdb");
    std::vector<int> seen;
    {
        db::Copy copy(d, copyPath, "key-a", 8);
        ASSERT_EQ(copy.step(), db::Copy::State::Running);
        ASSERT_EQ(copy.step(), db::Copy::State::Running);
        EXPECT_FALSE(QFile::exists(copyPath));  // not under its name before it is whole
        ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('between')"));
        EXPECT_TRUE(copy.run([&](int done, int total) {
            EXPECT_LE(done, total);
            seen.push_back(done);
        })) << copy.error().toStdString();
    }
    EXPECT_GT(seen.size(), 5u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    db::Database c;
    ASSERT_TRUE(c.open(copyPath, "key-a"));
    EXPECT_TRUE(c.select("SELECT 1 FROM t WHERE id = 'between'").next());
    EXPECT_TRUE(c.integrityCheck(false));

    // An unfinished copy, or one whose source closed, leaves no file behind.
    QFile::remove(copyPath);
    {
        db::Copy copy(d, copyPath, "key-a", 8);
        EXPECT_EQ(copy.step(), db::Copy::State::Running);
    }
    db::Copy orphan(d, copyPath, "key-a", 8);
    EXPECT_EQ(orphan.step(), db::Copy::State::Running);
    d.close();
    EXPECT_EQ(orphan.step(), db::Copy::State::Failed);
    EXPECT_EQ(QDir(dir.path()).entryList({"copy*"}, QDir::Files), QStringList());
}

// Work that must run whole hands the caller turns while it runs: a long statement through the
// progress handler, the check of a whole file from a thread of its own; the turns always come on
// the caller's thread, and none after the work.
TEST_F(DbTest, LongWorkHandsTheCallerTurnsOnItsOwnThread) {
    const std::thread::id caller = std::this_thread::get_id();
    int turns = 0;
    bool elsewhere = false;
    const db::Pump pump = [&] {
        ++turns;
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    };
    const QString longCount =
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
        "LIMIT 3000000) SELECT count(*) FROM c";
    {
        const db::Pumping pumping(d, pump);
        db::Query q = d.select(longCount);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.int64At(0), 3000000);
    }
    EXPECT_GT(turns, 1);
    const int during = turns;
    ASSERT_TRUE(d.select(longCount).next());
    EXPECT_EQ(turns, during);

    ASSERT_TRUE(d.execScript(
        "CREATE INDEX t_s ON t (s); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
        "LIMIT 300000) INSERT INTO t (id, n, s) SELECT 'k' || i, i, hex(randomblob(16)) FROM c;"));
    // The check of a whole file gives no turn: it runs on a thread of its own.
    turns = 0;
    db::Done checked;
    background::run([&] { checked = d.integrityCheck(false); }, pump);
    EXPECT_TRUE(checked) << checked.error().toStdString();
    EXPECT_GT(turns, 1);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(count(), 300000);  // the connection serves this thread again
}

// While a statement hands its turn to the events, whatever an event starts on the same connection
// is refused with words for the operator, and the pumping statement runs on to its whole result.
// A statement dropped meanwhile is finalized once the pumping ends.
TEST_F(DbTest, NothingElseRunsWhileAStatementPumpsAndThePumpingOneFinishesWhole) {
    ASSERT_TRUE(d.exec("INSERT INTO t (id, n) VALUES ('a', 1)"));
    db::Query before = d.select("SELECT id FROM t");  // prepared before the pump, stepped in it
    db::Query dropped = d.select("SELECT n FROM t");
    ASSERT_TRUE(dropped.next());
    const auto failureOf = [](const db::Query& q) -> db::Done {
        if (q.ok()) return {};
        return q.failure();
    };
    struct Attempt {
        const char* what;
        std::function<db::Done()> run;
    } attempts[] = {
        {"a read",
         [&] {
             db::Query q = d.select("SELECT count(*) FROM t");
             q.next();
             return failureOf(q);
         }},
        {"a write", [&] { return d.exec("INSERT INTO t (id) VALUES ('b')"); }},
        {"a script", [&] { return d.execScript("DELETE FROM t"); }},
        {"a transaction",
         [&] {
             db::Transaction tx(d);
             return db::Done(tx.begun());
         }},
        {"a statement prepared before",
         [&] {
             before.next();
             return failureOf(before);
         }},
        {"a reset",
         [&] {
             dropped.reset();
             return failureOf(dropped);
         }},
        {"the check of the file", [&] { return d.integrityCheck(true); }},
        {"a copy",
         [&]() -> db::Done {
             db::Copy copy(d, dir.filePath("copy.zdb"), "key-a");
             if (copy.step() != db::Copy::State::Failed) return {};
             return db::Error{copy.error(), copy.code()};
         }},
    };
    std::vector<db::Done> met;
    bool wasPumping = false;
    const db::Pump pump = [&] {
        if (!met.empty()) return;
        wasPumping = d.pumping();
        for (const Attempt& a : attempts) met.push_back(a.run());
        dropped = db::Query();
    };
    qint64 counted = 0;
    {
        const db::Pumping pumping(d, pump);
        db::Query q = d.select(
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c LIMIT 3000000) "
            "SELECT count(*), (SELECT count(*) FROM t) FROM c");
        ASSERT_TRUE(q.next()) << q.failure().text.toStdString();
        counted = q.int64At(0);
        EXPECT_EQ(q.int64At(1), 1);
        EXPECT_FALSE(q.next());
        EXPECT_TRUE(q.ok());
    }
    EXPECT_EQ(counted, 3000000);
    EXPECT_TRUE(wasPumping);
    EXPECT_FALSE(d.pumping());
    ASSERT_EQ(met.size(), std::size(attempts));
    for (size_t i = 0; i < met.size(); ++i) {
        SCOPED_TRACE(attempts[i].what);
        EXPECT_TRUE(met[i].failed());
        EXPECT_EQ(met[i].error(), QString::fromUtf8(db::Database::kBusyText));
        EXPECT_FALSE(met[i].busy());  // not a lock of another program
    }
    // Nothing of it happened, nothing is left open, and the connection serves again.
    EXPECT_EQ(db::Database::openTransactions(), 0);
    EXPECT_FALSE(d.inTransaction());
    EXPECT_EQ(count(), 1);
    const auto statements = [this] {
        int n = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(d.handle(), nullptr); s;
             s = sqlite3_next_stmt(d.handle(), s))
            ++n;
        return n;
    };
    EXPECT_EQ(statements(), 1);  // `before`: the one dropped in the pump is gone
    before.reset();
    ASSERT_TRUE(before.next());
    EXPECT_EQ(before.text("id"), QString("a"));
    EXPECT_TRUE(copyTo(d, dir.filePath("copy.zdb"), "key-a"));
}

// A copy whose pages are all written is finished: dropped while it reaches the disk, it is waited
// for beside the caller's turns and takes its name over the older copy, as it would have.
TEST_F(DbTest, ACopyDroppedWhileItReachesTheDiskIsWaitedForBesideTheCallerAndTakesItsName) {
    const QString dest = dir.filePath("copy.zdb");
    ASSERT_TRUE(copyTo(d, dest, "key-a"));
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('newer')"));
    // The flush holds until the caller's turns let it go.
    HeldFlush flush;
    int turns = 0;
    {
        db::Copy copy(d, dest, "key-a", 8);
        for (int i = 0; i < 10000 && !copy.flushing(); ++i)
            ASSERT_EQ(copy.step(), db::Copy::State::Running);
        // A step only looks at the flush: its thread comes to the hook in its own time.
        for (int i = 0; i < 5000 && !flush.reached(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(flush.reached());
        copy.cancel([&] {
            if (++turns == 3) flush.release();
        });
        EXPECT_EQ(copy.state(), db::Copy::State::Done) << copy.error().toStdString();
    }
    EXPECT_GE(turns, 3);
    EXPECT_EQ(QDir(dir.path()).entryList({"copy*"}, QDir::Files), QStringList{"copy.zdb"});
    db::Database c;
    ASSERT_TRUE(c.open(dest, "key-a"));
    EXPECT_TRUE(c.select("SELECT 1 FROM t WHERE id = 'newer'").next());
    EXPECT_TRUE(c.integrityCheck(false));
}

}  // namespace
