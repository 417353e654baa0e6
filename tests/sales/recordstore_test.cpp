/*
 * Checks how sale records are listed, deleted and corrected, on a database that the fixture
 * prepares. Records and goods lines go in as plain SQL on appdb::conn(), the same connection that
 * nextFound, remove and correct are then given, so their effect is read straight back from the
 * tables. Listing advances a cursor page by page until a short page ends it. Deletion is judged by
 * comparing snapshots from before and after and by asking whether a transaction stayed open.
 * Failures are forced with a trigger, a reader's lock and a renamed table.
 */
#include <gtest/gtest.h>

#include "../../bench/seeding.h"
#include "core/appdb.h"
#include "platform/numbers.h"
#include "platform/reportrows.h"
#include "sales/recordstore.h"
#include "sales/salestore.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

class RecordStoreTest : public ShopTest {
protected:
    // Returns the new conid, by which the tests delete or compare the record. The values are
    // pasted into the SQL text, so id and at must hold no quote, and czkzf goes in unquoted and
    // must be a number.
    static qint64 addRecord(const QString& id, int tp, double xiaofei, qint64 conscr,
                            const QString& at, const QString& czkzf = "0") {
        db::Database& d = appdb::conn();
        const db::Done added = d.execScript(
            QStringLiteral("INSERT INTO con (userid, contp, xiaofei, conscr, ps, createtime, "
                           "theadmin, czkzf) VALUES ('%1', %2, %3, %4, '', '%5', 'admin', %6)")
                .arg(id)
                .arg(tp)
                .arg(xiaofei)
                .arg(conscr)
                .arg(at, czkzf));
        EXPECT_TRUE(added) << added.error().toStdString();
        return d.lastInsertId();
    }
    static void addLine(qint64 conid, const QString& spid) {
        ASSERT_TRUE(appdb::conn().exec(
            "INSERT INTO xiangxi (conid, spid, danjia, shuliang, heji, jhj, theadmin, createtime) "
            "VALUES (?, ?, 1, 1, 1, 1, 'admin', '2024-01-01 00:00:00')",
            conid, spid));
    }
    // The records of a filter as the query's list reads them, `limit` a page, each row as the
    // cells `format` gives; a page that reads an old row again would go on for ever, so no more
    // pages than `most`.
    static QStringList pages(const recordstore::Filter& f, int limit, QueryRows::Format format,
                             int most = 1000) {
        QueryRows rows(std::move(format));
        recordstore::Cursor cursor(f);
        // The bound is inclusive: three records at one a page take three full pages and a fourth,
        // empty one that shows the end.
        for (int page = 0; page <= most; ++page) {
            const db::Read<int> n = recordstore::nextFound(appdb::conn(), cursor, limit, rows);
            EXPECT_FALSE(n.failed()) << n.error().toStdString();
            // A failed read holds no count, so failure is tested before the count is compared.
            if (n.failed() || *n < limit) break;
        }
        rows.publish();
        QStringList got;
        for (int r = 0; r < rows.size(); ++r) got << rows.text(r, 0);
        return got;
    }
    // Pages of two make even short lists cross page borders: four hits are two full pages and an
    // empty third.
    static QList<qint64> found(const recordstore::Filter& f) {
        QList<qint64> ids;
        for (const QString& id :
             pages(f, 2, [](const PackedRow& r) { return QStringList{r.textAt(0)}; }))
            ids << id.toLongLong();
        return ids;
    }
    // Everything a deletion may touch: members, records, goods lines.
    static QString snapshot() {
        // A null turns a whole SQL concatenation null, and group_concat skips it, so without the
        // ifnull marks a member with no balance or uses would drop out unnoticed. Each of the
        // three tables must hold a row, or the text as a whole becomes null.
        return dbValue(
            "SELECT (SELECT group_concat(id || ':' || scr || ':' || ifnull(bal, '-') || ':' || "
            "ifnull(cishu, '-'), ';') FROM mber) || '|' || (SELECT group_concat(conid) FROM con) "
            "|| '|' || (SELECT group_concat(conid || spid) FROM xiangxi)");
    }
};

// With start 28 and end 29 February the window runs from 27 February 00:00:00 to 1 March 00:00:00,
// both included. Four records sit on those borders or one second beyond, so a bound moved by a
// second shows up.
TEST_F(RecordStoreTest, FindsWholeDaysFromTheDayBeforeTheStartByKindAndExactCard) {
    const qint64 tooEarly = addRecord("P1", 0, 1, 0, "2024-02-26 23:59:59");
    const qint64 dayBefore = addRecord("P1", 0, 1, 0, "2024-02-27 00:00:00");
    const qint64 stored = addRecord("s1", 1, 1, 0, "2024-02-28 09:00:00");
    const qint64 counted = addRecord("C1", 2, 3, 0, "2024-02-29 23:59:59");
    // P12 begins with P1, so a prefix match would list it for card P1.
    const qint64 nextMidnight = addRecord("P12", 0, 1, 0, "2024-03-01 00:00:00");
    const qint64 tooLate = addRecord("P1", 0, 1, 0, "2024-03-01 00:00:01");
    Q_UNUSED(tooEarly);
    Q_UNUSED(tooLate);

    using F = recordstore::Filter;
    const QDate start(2024, 2, 28), end(2024, 2, 29);
    struct Case {
        const char* what;
        F f;
        QList<qint64> ids;
    } cases[] = {
        {"every kind, newest first",
         F{start, end, std::nullopt, ""},
         {nextMidnight, counted, stored, dayBefore}},
        {"points cards", F{start, end, CardKind::Jfk, ""}, {nextMidnight, dayBefore}},
        {"stored-value cards", F{start, end, CardKind::Czk, ""}, {stored}},
        {"count cards", F{start, end, CardKind::Jck, ""}, {counted}},
        {"one card, exactly", F{start, end, std::nullopt, "P1"}, {dayBefore}},
        {"card numbers ignore letter case", F{start, end, std::nullopt, "S1"}, {stored}},
        {"the first digits are not the card", F{start, end, std::nullopt, "P"}, {}},
        {"card and kind together", F{start, end, CardKind::Czk, "P1"}, {}},
        {"start after end", F{end, start.addDays(-2), std::nullopt, ""}, {}},
    };
    // The lists are compared with their order. In the last case the window from 29 to 26 February,
    // widened by a day at both ends, still runs backwards from the 28th to the 27th and finds
    // nothing.
    for (const Case& c : cases) EXPECT_EQ(found(c.f), c.ids) << c.what;

    const QStringList rows = pages(F{start, end, CardKind::Jck, ""}, 10, [](const PackedRow& p) {
        const recordstore::Row r = recordstore::rowAt(p);
        return QStringList{QStringLiteral("%1 %2 %3 %4")
                               .arg(r.userid)
                               .arg(storedKind(r.contp))
                               .arg(r.xiaofei)
                               .arg(r.createtime)};
    });
    EXPECT_EQ(rows, QStringList{"C1 2 3 2024-02-29 23:59:59"});
}

// On a generated shop with many records of the same second, the records read page by page are
// those of the whole query, in its order, whatever the page size.
TEST_F(RecordStoreTest, RecordsReadInPagesAreThoseOfTheWholeQuery) {
    db::Database& d = appdb::conn();
    QString error;
    ASSERT_TRUE(seeding::fill(d, 300, 6000, &error)) << error.toStdString();
    // Moves two of three records to the full hour, 09:14:05 becoming 09:00:00, so that many share
    // a createtime and conid must break the tie. A cursor that resumed by time alone would skip or
    // repeat records at a page border.
    ASSERT_TRUE(
        d.execScript("UPDATE con SET createtime = substr(createtime, 1, 13) || ':00:00' "
                     "WHERE conid % 3 <> 0"));
    const QDate today = QDate::currentDate();
    using F = recordstore::Filter;
    struct Case {
        const char* what;
        F f;
    } cases[] = {
        {"a year, every kind", F{today.addDays(-365), today, std::nullopt, ""}},
        {"three years of stored-value cards", F{today.addDays(-1100), today, CardKind::Czk, ""}},
        {"the walk-in card", F{today.addDays(-1100), today, std::nullopt, "0000"}},
    };
    for (const Case& c : cases) {
        // The whole query, in one statement.
        db::Query q = d.prepare(
            "SELECT conid FROM con WHERE createtime >= ? AND createtime <= ? AND (? < 0 OR "
            "contp = ?) AND (? = '' OR userid = ?) ORDER BY createtime DESC, conid DESC");
        // -1 makes the kind condition true for any record, as an empty card number does for the
        // card condition.
        const int kind = c.f.contp ? storedKind(*c.f.contp) : -1;
        // Bound in the order of the question marks; kind and card stand twice in the text and are
        // bound twice.
        q.bind(c.f.start.addDays(-1)).bind(c.f.end.addDays(1)).bind(kind).bind(kind);
        q.bind(c.f.userid).bind(c.f.userid);
        QStringList want;
        while (q.next()) want << q.textAt(0);
        ASSERT_TRUE(q.ok());
        ASSERT_GT(want.size(), 100) << c.what;
        const auto id = [](const PackedRow& r) { return QStringList{r.textAt(0)}; };
        for (int limit : {1, 7, 500, 100000}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 a page").arg(c.what).arg(limit).toStdString());
            // At one record a page this bound leaves room for the full pages and the empty last
            // one. A cursor that repeats rows stops there with a list that is too long.
            EXPECT_EQ(pages(c.f, limit, id, int(want.size())), want);
        }
    }
}

TEST_F(RecordStoreTest, DeletionGivesBackAndRemovesRecordAndLinesAsOneUnit) {
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.scr = 20;
        m.bal = 10;
    });
    addMember("C1", [](MemberRow& m) {
        m.tp = 2;
        m.cishu = 5;
    });
    // Deleting this takes back its 5 points and returns the 50 that the balance paid, so S1 goes
    // from 20 and 10 to 15 and 60; the 80.3 spent plays no part. The card number differs from the
    // member's in letter case and must still find it.
    const qint64 sale = addRecord("s1", 1, 80.3, 5, "2024-02-28 09:00:00", "50");
    const qint64 other = addRecord("S1", 1, 10, 0, "2024-02-28 10:00:00", "10");
    // On a count card the amount is a number of uses: 5 held and 3 given back make 8.
    const qint64 uses = addRecord("C1", 2, 3, 0, "2024-02-28 11:00:00");
    const qint64 orphan = addRecord("GONE", 0, 9, 9, "2024-02-28 12:00:00");
    addLine(sale, "A");
    addLine(sale, "B");
    addLine(other, "A");
    db::Database& d = appdb::conn();

    EXPECT_EQ(recordstore::remove(d, sale)->outcome, recordstore::Deleted::Done);
    EXPECT_EQ(dbValue("SELECT scr || ':' || bal FROM mber WHERE id = 'S1'"), QString("15:60.0"));
    // The other sale holds goods A too, so a deletion of lines by goods instead of by record would
    // show here.
    EXPECT_EQ(dbValue("SELECT group_concat(conid || spid) FROM xiangxi"),
              QString::number(other) + "A");
    EXPECT_EQ(recordstore::remove(d, uses)->outcome, recordstore::Deleted::Done);
    EXPECT_EQ(dbValue("SELECT cishu FROM mber WHERE id = 'C1'"), QString("8"));
    // A record whose member is gone is deleted without any member change.
    const QString members = dbValue("SELECT group_concat(id || scr) FROM mber");
    EXPECT_EQ(recordstore::remove(d, orphan)->outcome, recordstore::Deleted::Done);
    EXPECT_EQ(dbValue("SELECT group_concat(id || scr) FROM mber"), members);
    EXPECT_EQ(dbValue("SELECT group_concat(conid) FROM con"), QString::number(other));

    // Deleted twice (a stale list row): nothing is given back again.
    const QString once = snapshot();
    EXPECT_EQ(recordstore::remove(d, sale)->outcome, recordstore::Deleted::NoRecord);
    EXPECT_EQ(snapshot(), once);

    // A write that fails midway leaves the member, the record and its lines as they were.
    ASSERT_TRUE(d.execScript(
        "CREATE TRIGGER boom BEFORE DELETE ON xiangxi BEGIN SELECT RAISE(ABORT, 'boom'); END;"));
    // The trigger fires per deleted row, so this step needs the line that the other sale still
    // has.
    const auto failed = recordstore::remove(d, other);
    EXPECT_TRUE(failed.failed());
    EXPECT_TRUE(failed.error().contains("boom")) << failed.error().toStdString();
    EXPECT_EQ(snapshot(), once);
    EXPECT_FALSE(d.inTransaction());

    // So does a commit that fails: every write passed, but another program reading the file
    // keeps the commit from taking it.
    ASSERT_TRUE(d.execScript("DROP TRIGGER boom"));
    {
        // The lock lasts as long as this block, so the deletion after it can go through.
        OutsideLock reader(OutsideLock::Reading);
        const auto uncommitted = recordstore::remove(d, other);
        EXPECT_TRUE(uncommitted.failed());
        EXPECT_TRUE(uncommitted.error().contains("正在被其他程序使用"))
            << uncommitted.error().toStdString();
    }
    EXPECT_EQ(snapshot(), once);
    // SQLite keeps a transaction open when its commit is refused as busy, so the rollback has to
    // be made explicitly.
    EXPECT_FALSE(d.inTransaction());
    EXPECT_EQ(recordstore::remove(d, other)->outcome, recordstore::Deleted::Done);
}

// A stored-value sale deleted again puts back on the balance what the balance paid, and nothing
// for what was paid in cash: every record holds its card part, 0 when the cash paid it all.
TEST_F(RecordStoreTest, ADeletedStoredValueSaleGivesBackWhatItsBalancePaid) {
    addMember("S1", [](MemberRow& m) {
        m.tp = 1;
        m.scr = 20;
        m.bal = 100;
    });
    db::Database& d = appdb::conn();
    struct Case {
        const char* what;
        std::optional<double> cardPart;  // nothing: the balance pays it all
        const char* czkzf;
        const char* afterSale;  // scr:bal
    } cases[] = {
        {"from the balance", std::nullopt, "30.0", "23:70.0"},
        {"part in cash", 10.0, "10.0", "23:90.0"},
        {"all in cash", 0.0, "0.0", "23:100.0"},
    };
    // The cases share one member: the deletion at the end of a round restores 20 points and a
    // balance of 100, from which the next round starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        salestore::Sale s;
        s.userid = "S1";
        s.contp = CardKind::Czk;
        s.createtime = s.now = QDateTime(QDate(2024, 2, 29), QTime(10, 0));
        s.admin = "admin";
        s.order.storedValue = true;
        // 30 due at 10 per point earns 3 points, hence 23 after the sale. An empty cardPart takes
        // the whole 30 from the balance and leaves 70, a part of 10 leaves 90, and 0 leaves 100.
        s.order.A = s.order.R = 30;
        s.order.cardEarns = true;
        s.order.Y = 10;
        s.order.cardPart = c.cardPart;
        const auto sold = salestore::commitSale(d, s);
        ASSERT_TRUE(succeeded(sold));
        ASSERT_EQ(sold->outcome, salestore::Outcome::Done);
        EXPECT_EQ(dbValue("SELECT czkzf FROM con WHERE conid = ?", sold->conid), QString(c.czkzf));
        EXPECT_EQ(dbValue("SELECT scr || ':' || bal FROM mber WHERE id = 'S1'"),
                  QString(c.afterSale));
        EXPECT_EQ(recordstore::remove(d, sold->conid)->outcome, recordstore::Deleted::Done);
        EXPECT_EQ(dbValue("SELECT scr || ':' || bal FROM mber WHERE id = 'S1'"),
                  QString("20:100.0"));
    }
}

TEST_F(RecordStoreTest, DeletionWritesNothingWhenRefusedOrTheMemberCannotBeRead) {
    // Taking back the record's 2 points would give kMin32 - 1, one below what 32 bits hold.
    addMember("P1", [](MemberRow& m) { m.scr = num::kMin32 + 1; });
    const qint64 rec = addRecord("P1", 0, 5, 2, "2024-02-28 09:00:00");
    addLine(rec, "A");
    db::Database& d = appdb::conn();
    const QString before = snapshot();
    const auto refused = recordstore::remove(d, rec);
    // A refusal is a normal result with an outcome and a text to show, distinct from a database
    // error.
    ASSERT_FALSE(refused.failed());
    EXPECT_EQ(refused->outcome, recordstore::Deleted::Refused);
    EXPECT_EQ(refused->refusal, QString("积分或次数超出允许的数值，无法删除此消费记录。"));
    EXPECT_EQ(snapshot(), before);

    // A failed read of the member is an error, never "no such member".
    ASSERT_TRUE(d.execScript("ALTER TABLE mber RENAME TO mber_away"));
    const auto failed = recordstore::remove(d, rec);
    EXPECT_TRUE(failed.failed());
    EXPECT_TRUE(failed.error().contains("mber")) << failed.error().toStdString();
    // One record and one line, the two counts joined as text. snapshot() cannot serve here because
    // it reads mber, which has been renamed.
    EXPECT_EQ(dbValue("SELECT count(*) FROM con") + dbValue("SELECT count(*) FROM xiangxi"),
              QString("11"));
    EXPECT_FALSE(d.inTransaction());
}

TEST_F(RecordStoreTest, CorrectionWritesOnlyItsTwoAmounts) {
    const qint64 rec = addRecord("P1", 0, 25, 3, "2024-02-28 09:00:00", "0");
    const qint64 other = addRecord("P1", 0, 7, 1, "2024-02-28 10:00:00", "0");
    const QString row =
        "SELECT conid, userid, contp, xiaofei, conscr, ps, createtime, theadmin, "
        "czkzf, ifnull(conamt, '-'), ifnull(discamt, '-') FROM con WHERE conid = ?";
    // Reads one record as texts in the column order of the select, so index 9 is conamt and 10 is
    // discamt; a null shows as a dash.
    auto cells = [&](qint64 id) {
        db::Query q = appdb::conn().select(row, id);
        QStringList out;
        if (q.next())
            for (int i = 0; i < q.columnCount(); ++i) out << q.textAt(i);
        return out;
    };
    // The expected row is the old one with two cells replaced, so a change to the points, the
    // amount spent or the time would fail the comparison.
    QStringList expected = cells(rec);
    const QStringList otherBefore = cells(other);
    ASSERT_TRUE(recordstore::correct(appdb::conn(), rec, 20, 18.5));
    expected[9] = "20.0";
    expected[10] = "18.5";
    EXPECT_EQ(cells(rec), expected);
    EXPECT_EQ(cells(other), otherBefore);
}

}  // namespace
