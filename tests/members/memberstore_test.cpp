/*
 * Calls the memberstore functions directly on the fixture's SQLite database, without dialogs, and
 * reads the tables back with SQL to see what changed. The tests cover searching and ranking,
 * reading a list page by page, deleting, renumbering and adding members. They start from the small
 * shop that shop() inserts, except the paging test, which generates a larger one. Failures come
 * from triggers that abort one kind of write, after which the rows must stand as before.
 */
#include <gtest/gtest.h>

#include "../../bench/seeding.h"
#include "members/memberstore.h"
#include "platform/reportrows.h"
#include "support/shopdata.h"
#include "memberfixture.h"

namespace {

using enum CardKind;

class StoreTest : public MemberTest {
protected:
    // A01 (points), B_1 (stored value), C10 (count card), D20 (stored value); consumption records
    // of A01 with goods lines, one of D20; a recharge and a reminder of A01; C10 recommended by
    // A01.
    void shop() {
        // The number after the card kind is the points; the one after the name is the balance of a
        // stored-value card or the remaining uses of a count card. The _ and % in B_1 and its name
        // matter to the search test.
        member("A01", Jfk, 300, "张三");
        member("B_1", Czk, 10, "李%四", 50);
        member("C10", Jck, 20, "王五", 8);
        member("D20", Czk, 50, "赵六", 200);
        // The second consumption record carries a01 in lower case. Deleting and renumbering must
        // still treat it as a record of A01, which is why the tests below expect two records to
        // move and one to remain after a deletion.
        sql("UPDATE mber SET jieshaoren = 'A01' WHERE id = 'C10';"
            "INSERT INTO con (userid, contp, xiaofei, conscr, createtime, theadmin) VALUES "
            "('A01', 0, 30, 6, '2024-01-01 10:00:00', 'admin'),"
            "('a01', 0, 10, 2, '2024-01-02 10:00:00', 'admin'),"
            "('D20', 1, 5, 1, '2024-01-03 10:00:00', 'admin');"
            "INSERT INTO xiangxi (conid, spid, danjia, shuliang, heji, jhj, theadmin, createtime) "
            "VALUES (1, 'S1', 3, 10, 30, 2, 'admin', '2024-01-01 10:00:00');"
            "INSERT INTO rectb (userid, qian, hou, createtime, theadmin) VALUES "
            "('A01', 0, 100, '2024-01-01 09:00:00', 'admin');"
            "INSERT INTO txtb (mberid, con, fangshi, shijian, theadmin) VALUES "
            "('A01', '生日', 3, '2024-03-05 00:00:00', 'admin');");
    }
    // The list as it is read page by page, `limit` rows a page.
    static QStringList ids(const memberstore::MemberQuery& q, int limit = 2) {
        const auto rows = memberstore::newListRows(QDate(2024, 2, 29));
        memberstore::ListCursor c(q);
        // A page that reads an old row again would go on for ever: no more pages than members.
        const int members = dbValue("SELECT count(*) FROM mber").toInt();
        // A full page means more rows may follow, a shorter one is the last: five members at two a
        // page give 2, 2 and 1. When the total is a multiple of the limit, an empty page ends the
        // loop. A failed read turns n into -1, which ends it as well.
        for (int n = limit, pages = 0; n == limit && pages <= members; ++pages) {
            const db::Read<int> read = memberstore::nextListed(appdb::conn(), c, limit, *rows);
            EXPECT_FALSE(read.failed()) << read.error().toStdString();
            n = read.value_or(-1);
        }
        rows->publish();
        QStringList out;
        for (int r = 0; r < rows->size(); ++r) out << rows->text(r, ColId);
        return out;
    }
    // Makes every write of a table fail, as a full disk or a broken file would.
    static void breakWrites(const char* table, const char* event) {
        // RAISE(ABORT) undoes the statement that hit the trigger but leaves the surrounding
        // transaction open, so undoing earlier statements is up to the function under test. The
        // trigger fires per row, so the write must match a row to fail. Its name is fixed: drop it
        // before the next call.
        sql(QStringLiteral("CREATE TRIGGER broken BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                           "'broken'); END;")
                .arg(QLatin1String(event), QLatin1String(table)));
    }
};

TEST_F(StoreTest, SearchMatchesPartOfCardNumberOrNameAndRankingsOrder) {
    shop();
    using Q = memberstore::MemberQuery;
    EXPECT_EQ(ids(Q::search("")), QStringList({"0000", "A01", "B_1", "C10", "D20"}));
    EXPECT_EQ(ids(Q::search("0")), QStringList({"0000", "A01", "C10", "D20"}));
    EXPECT_EQ(ids(Q::search("a0")), QStringList({"A01"}));
    EXPECT_EQ(ids(Q::search("王")), QStringList({"C10"}));
    EXPECT_EQ(ids(Q::search("_")), QStringList({"B_1"}));  // the typed _ and % match themselves
    EXPECT_EQ(ids(Q::search("%")), QStringList({"B_1"}));
    EXPECT_EQ(ids(Q::search("zz")), QStringList());
    // Points fall 300, 50, 20, 10. The balance list holds stored-value cards alone, 200 before 50,
    // and leaves out the count card with its 8 uses.
    EXPECT_EQ(ids(Q::byPoints()), QStringList({"A01", "D20", "C10", "B_1", "0000"}));
    EXPECT_EQ(ids(Q::byBalance()), QStringList({"D20", "B_1"}));

    const auto found = memberstore::findMembers(appdb::conn(), "五");
    ASSERT_FALSE(found.failed());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].id, "C10");
    EXPECT_EQ((*found)[0].name, "王五");
    EXPECT_EQ((*found)[0].scr, 20);
}

// On a generated shop with many equal points and balances, and cards without a balance, every
// list read page by page holds the rows of its whole statement in the same order, whatever the
// page size, before and after the statistics that may change how SQLite reads them.
TEST_F(StoreTest, AListReadInPagesIsItsWholeStatement) {
    db::Database& d = appdb::conn();
    QString error;
    ASSERT_TRUE(seeding::fill(d, 3000, 0, &error)) << error.toStdString();
    // Even rows get points below 40 and balances in whole hundreds, so many rows tie and their
    // order within a tie is put to the test. SQLite sorts NULL below numbers, which puts the cards
    // without a balance at the end of a descending list.
    sql("UPDATE mber SET scr = scr % 40, bal = round(bal / 100) * 100 WHERE rowid % 2 = 0;"
        "UPDATE mber SET bal = NULL WHERE tp = 1 AND rowid % 7 = 0;");
    using Q = memberstore::MemberQuery;
    // Both placeholders of the search statement take the same pattern; without a pattern nothing
    // is bound. The check of ok() tells a list that ended from one cut short by an error.
    auto whole = [&d](const QString& sql, const QString& pattern = {}) {
        db::Query q = d.prepare(sql);
        if (!pattern.isNull()) q.bind(pattern).bind(pattern);
        QStringList out;
        while (q.next()) out << q.textAt(0);
        EXPECT_TRUE(q.ok());
        return out;
    };
    // There is no ORDER BY here, so the expected order is the one SQLite itself produces for this
    // statement, and the paged list has to match it.
    const QString search =
        "SELECT id FROM mber WHERE id LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\'";
    // The expected lists are read anew in both rounds, since ANALYZE can change the query plan and
    // with it the order of rows that tie or are not sorted.
    for (const char* stats : {"", "ANALYZE;"}) {
        if (*stats) sql(stats);
        struct Case {
            const char* name;
            Q query;
            QStringList want;
        };
        const Case cases[] = {
            {"everyone", Q::search(""), whole(search, "%%")},
            {"card numbers with 12", Q::search("12"), whole(search, "%12%")},
            {"names with 王", Q::search("王"), whole(search, "%王%")},
            {"points", Q::byPoints(), whole("SELECT id FROM mber ORDER BY scr DESC")},
            {"balance", Q::byBalance(),
             whole("SELECT id FROM mber WHERE tp = 1 ORDER BY bal DESC")},
        };
        for (const Case& c : cases) {
            ASSERT_GT(c.want.size(), 20) << c.name;
            // With one row a page, a page break falls inside each group of equal values; 100000
            // takes the list in a single read.
            for (int limit : {1, 7, 500, 100000}) {
                SCOPED_TRACE(QStringLiteral("%1%2, %3 a page")
                                 .arg(QLatin1String(stats), QLatin1String(c.name))
                                 .arg(limit)
                                 .toStdString());
                EXPECT_EQ(ids(c.query, limit), c.want);
            }
        }
    }
}

TEST_F(StoreTest, DeletingRemovesTheMemberAndItsRecordsOnly) {
    shop();
    EXPECT_EQ(memberstore::deleteMember(appdb::conn(), "A01"), true);
    EXPECT_EQ(memberstore::exists(appdb::conn(), "A01"), false);
    // Both records of A01 go, the a01 one included, so the single row left in con is D20's. The
    // goods line, the recharge and the mention of A01 as referrer of C10 outlive the member.
    EXPECT_EQ(count("SELECT count(*) FROM con WHERE userid = 'A01'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM con"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM xiangxi"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM rectb WHERE userid = 'A01'"), 1);
    EXPECT_EQ(column("C10", "jieshaoren"), "A01");

    // A card nobody holds changes nothing, not even records left under that number.
    ASSERT_TRUE(
        appdb::conn().exec("INSERT INTO con (userid, contp, xiaofei, conscr, createtime, "
                           "theadmin) VALUES ('NOPE', 0, 1, 0, '2024-01-01 00:00:00', 'a')"));
    EXPECT_EQ(memberstore::deleteMember(appdb::conn(), "NOPE"), false);
    EXPECT_EQ(count("SELECT count(*) FROM con WHERE userid = 'NOPE'"), 1);
}

TEST_F(StoreTest, CardLossMovesMemberAndRecordsAndNothingElse) {
    shop();
    db::Database& d = appdb::conn();
    EXPECT_EQ(memberstore::numberTaken(d, "A01", "D20"), true);
    // The comparison ignores case: d20 collides with D20, while a01 is the member's present number
    // and so is free for it.
    EXPECT_EQ(memberstore::numberTaken(d, "A01", "d20"), true);
    EXPECT_EQ(memberstore::numberTaken(d, "A01", "a01"), false);  // its own number
    EXPECT_EQ(memberstore::numberTaken(d, "A01", "N01"), false);

    ASSERT_TRUE(memberstore::renumber(d, "A01", "N01"));
    EXPECT_EQ(memberstore::exists(d, "A01"), false);
    EXPECT_EQ(column("N01", "scr"), "300");
    EXPECT_EQ(count("SELECT count(*) FROM con WHERE userid = 'N01'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM rectb WHERE userid = 'A01'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM txtb WHERE mberid = 'A01'"), 1);
    EXPECT_EQ(column("C10", "jieshaoren"), "A01");
}

TEST_F(StoreTest, AFailedWriteLeavesEveryRowAsItWas) {
    shop();
    db::Database& d = appdb::conn();
    breakWrites("con", "DELETE");
    const auto deleted = memberstore::deleteMember(d, "A01");
    EXPECT_TRUE(deleted.failed());
    EXPECT_TRUE(deleted.error().contains("broken")) << deleted.error().toStdString();
    EXPECT_EQ(memberstore::exists(d, "A01"), true);
    sql("DROP TRIGGER broken;");

    breakWrites("con", "UPDATE");
    const db::Done renumbered = memberstore::renumber(d, "A01", "N01");
    EXPECT_TRUE(renumbered.error().contains("broken")) << renumbered.error().toStdString();
    EXPECT_EQ(memberstore::exists(d, "A01"), true);
    EXPECT_EQ(memberstore::exists(d, "N01"), false);
    sql("DROP TRIGGER broken;");

    // Adding also updates sysinfo, to remember the kind and the scheme. With that update failing,
    // the new member and the 10 points for A01 have to go too: A01 stays at 300 instead of 310,
    // and no transaction remains open.
    breakWrites("sysinfo", "UPDATE");
    Member m;
    m.id = "E01";
    m.tp = Czk;
    m.bal = 10;
    const auto added = memberstore::addMember(d, m, memberstore::Reward{"A01", 10}, "满百返五");
    EXPECT_TRUE(added.error().contains("broken")) << added.error().toStdString();
    EXPECT_EQ(memberstore::exists(d, "E01"), false);
    EXPECT_EQ(column("A01", "scr"), "300");
    EXPECT_EQ(db::Database::openTransactions(), 0);
}

TEST_F(StoreTest, AddingRemembersKindAndSchemeAndSkipsAMissingKey) {
    shop();
    db::Database& d = appdb::conn();
    Member m;
    m.id = "E01";
    m.tp = Jck;
    m.cishu = 4;
    m.fangshi = "洗车卡";
    m.createtime = "2024-02-29 09:30:00";
    const auto added = memberstore::addMember(d, m, memberstore::Reward{"A01", 10}, "洗车卡");
    ASSERT_FALSE(added.failed()) << added.error().toStdString();
    EXPECT_FALSE(added->refused);
    EXPECT_EQ(added->referrerScr, 310);
    // The kind is remembered by its number, 2 for a count card, and the scheme under the key of
    // that kind; the key of stored-value cards stays empty.
    EXPECT_EQ(keyValue("deftp"), "2");
    EXPECT_EQ(keyValue("jckfs"), "洗车卡");
    EXPECT_EQ(keyValue("czkfs"), "");
    EXPECT_EQ(column("A01", "scr"), "310");
    const auto e = memberstore::load(d, "E01");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->cishu, 4);
    EXPECT_FALSE(e->bal);
    EXPECT_EQ(count("SELECT count(*) FROM mber WHERE id = 'E01' AND yushu = 0"), 1);
    EXPECT_EQ(column("E01", "createtime"), "2024-02-29 09:30:00");
    EXPECT_EQ(column("E01", "allcon"), "");
    EXPECT_EQ(column("E01", "lastcon"), "");
    // The usual flags, valid and without expiry, each in its own column.
    EXPECT_EQ(column("E01", "state"), "1");
    EXPECT_EQ(column("E01", "chguoqi"), "0");
    // What a sale reads back: the carried spending and the accumulated amount.
    sql("UPDATE mber SET yushu = 12.34, allcon = 56.7 WHERE id = 'E01';");
    const auto again = memberstore::load(d, "E01");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->yushu, 12.34);
    EXPECT_EQ(again->allcon, 56.7);

    // With the key's row gone, the update finds nothing to change. Adding still succeeds, and the
    // row is not created: keyValue reports it as missing.
    sql("DELETE FROM sysinfo WHERE infokey = 'czkfs';");
    m.id = "E02";
    m.tp = Czk;
    m.fangshi = kQujian;
    ASSERT_FALSE(memberstore::addMember(d, m, std::nullopt, "照金额区间返现").failed());
    EXPECT_EQ(keyValue("deftp"), "1");
    EXPECT_EQ(keyValue("czkfs"), "<missing>");
    EXPECT_EQ(column("E02", "fangshi"), kQujian);
}

}  // namespace
