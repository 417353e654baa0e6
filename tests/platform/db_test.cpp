#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include "platform/db.h"

namespace {

QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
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
        EXPECT_FALSE(other.open(path, key));
        EXPECT_FALSE(other.lastError().isEmpty());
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
        ASSERT_TRUE(t.ok());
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

TEST_F(DbTest, NestedGuardRollsBackOnlyItsOwnPart) {
    db::Transaction outer(d);
    d.exec("INSERT INTO t (id) VALUES ('a')");
    {
        db::Transaction inner(d);
        d.exec("INSERT INTO t (id) VALUES ('b')");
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
    EXPECT_EQ(db::fromText("2024-02-29 23:59:59"),
              QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    EXPECT_FALSE(db::fromText("yesterday").isValid());
    // Fixed width: text order is time order, and a day's midnight lies inside a range that ends
    // at that midnight.
    EXPECT_LT(db::toText(QDate(2024, 5, 2)), QString("2024-05-02 00:00:01"));
}

TEST_F(DbTest, BackupIsKeyedCompleteAndReplacesAnOlderCopy) {
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('a')"));
    const QString copy = dir.filePath("copy.zdb");
    ASSERT_TRUE(d.backupTo(copy, "key-a")) << d.lastError().toStdString();
    ASSERT_TRUE(d.exec("INSERT INTO t (id) VALUES ('b')"));
    ASSERT_TRUE(d.backupTo(copy, "key-a"));
    EXPECT_FALSE(QFile::exists(copy + ".part"));

    db::Database c;
    EXPECT_FALSE(c.open(copy, QByteArray()));
    ASSERT_TRUE(c.open(copy, "key-a"));
    db::Query q = c.select("SELECT count(*) FROM t");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.int64At(0), 2);
}

TEST_F(DbTest, CheckFileNamesTheProblem) {
    QString error;
    EXPECT_TRUE(db::Database::checkFile(path, "key-a", {"t"}, &error));
    EXPECT_FALSE(db::Database::checkFile(path, "key-a", {"t", "mber"}, &error));
    EXPECT_TRUE(error.contains("mber"));
    EXPECT_FALSE(db::Database::checkFile(path, "key-b", {"t"}, &error));
    EXPECT_FALSE(db::Database::checkFile(dir.filePath("none"), "key-a", {"t"}, &error));
}

}  // namespace
