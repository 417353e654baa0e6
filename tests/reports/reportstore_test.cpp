#include <QRegularExpression>
#include <map>

#include "../../bench/seeding.h"
#include "core/shared.h"
#include "platform/numbers.h"
#include "reportfixture.h"
#include "reports/reportstore.h"

namespace {

using fixture::kEnd;
using fixture::kStart;
using journals::Journal;

struct JournalCase {
    Journal journal;
    const char* table;
    QStringList row3;  // the first record of the middle moment, as listed
    QStringList row6;  // the second one
};

const JournalCase kJournals[] = {
    {Journal::Rectb,
     "rectb",
     {"3", "A01", "12.5", "13.5", "2024-2-15 12:00:00", "admin"},
     {"6", "A01", "0.2", "1.2", "2024-2-15 12:00:00", "clerk"}},
    {Journal::Extb,
     "extb",
     {"3", "A01", "香皂", "2", "30", "2024-2-15 12:00:00", "admin"},
     {"6", "A01", "香皂", "2", "60", "2024-2-15 12:00:00", "clerk"}},
    {Journal::JckCz,
     "jckcztb",
     {"3", "A01", "25", "10", "2024-2-15 12:00:00", "admin"},
     {"6", "A01", "0.4", "10", "2024-2-15 12:00:00", "clerk"}},
    {Journal::Jttb,
     "jttb",
     {"3", "S1", "可乐", "进货", "12.5", "20", "2024-2-15 12:00:00", "admin", "补货"},
     {"6", "GONE", "", "退货", "0.2", "20", "2024-2-15 12:00:00", "clerk", ""}},
};

// A journal's rows in a range as the view's list gets them, each as its cells; nothing when the
// read failed.
std::optional<std::vector<QStringList>> journalRows(Journal j, const QDateTime& start,
                                                    const QDateTime& end) {
    const auto rows = reportstore::newJournalRows(j);
    if (!reportstore::journalInto(appdb::conn(), j, start, end, *rows)) return std::nullopt;
    rows->publish();
    std::vector<QStringList> out;
    for (int r = 0; r < rows->size(); ++r) {
        QStringList cells;
        for (int c = 0; c < journals::headers(j).size(); ++c) cells << rows->text(r, c);
        out.push_back(cells);
    }
    return out;
}

// The consumption ranking as its list shows it, a row as "card name sum"; `written` gets the
// number of sums written.
QStringList ranking(db::Database& d, int* written = nullptr) {
    const auto rows = reportstore::newRankingRows();
    const db::Done ranked = reportstore::rankInto(d, *rows, written);
    EXPECT_TRUE(ranked) << ranked.error().toStdString();
    rows->publish();
    QStringList out;
    for (int r = 0; r < rows->size(); ++r)
        out << rows->text(r, 0) + ' ' + rows->text(r, 1) + ' ' + rows->text(r, 2);
    return out;
}

class StoreTest : public ReportTest {};

TEST_F(StoreTest, JournalsListTheRangeWithBothEndsNewestFirst) {
    for (const JournalCase& c : kJournals) {
        const auto rows = journalRows(c.journal, kStart, kEnd);
        ASSERT_TRUE(rows) << c.table;
        QStringList keys;
        for (const QStringList& r : *rows) keys << r[0];
        EXPECT_EQ(keys, QStringList({"4", "6", "3", "2"})) << c.table;
        EXPECT_EQ((*rows)[1], c.row6) << c.table;
        EXPECT_EQ((*rows)[2], c.row3) << c.table;
        EXPECT_EQ(static_cast<int>(c.row3.size()), journals::headers(c.journal).size());
        EXPECT_EQ((*rows)[3][c.journal == Journal::Jttb   ? 6
                             : c.journal == Journal::Extb ? 5
                                                          : 4],
                  "2024-2-1 8:00:00");

        // A range of one second holds what lies on it; a reversed range holds nothing.
        const auto one = journalRows(c.journal, kEnd, kEnd);
        ASSERT_TRUE(one);
        ASSERT_EQ(one->size(), 1u);
        EXPECT_EQ(one->front()[0], "4");
        EXPECT_TRUE(journalRows(c.journal, kEnd, kStart)->empty());
    }
}

TEST_F(StoreTest, DeletingARecordRemovesItAloneAndUndoesNothing) {
    addMember("A01", [](MemberRow& m) { m.bal = 80; });
    for (const JournalCase& c : kJournals) {
        ASSERT_TRUE(reportstore::deleteRecord(appdb::conn(), c.journal, 3)) << c.table;
        EXPECT_EQ(count(c.table), 5) << c.table;
        EXPECT_EQ(dbValue(QString("SELECT count(*) FROM %1 WHERE %2 = 3")
                              .arg(c.table, journals::spec(c.journal).key)),
                  "0");
        EXPECT_TRUE(reportstore::deleteRecord(appdb::conn(), c.journal, 3));  // gone already
        EXPECT_EQ(count(c.table), 5) << c.table;
    }
    EXPECT_EQ(dbValue("SELECT bal FROM mber WHERE id = 'A01'"), "80.0");
    EXPECT_EQ(dbValue("SELECT kc FROM sptb WHERE id = 'S1'"), "20.0");
}

TEST_F(StoreTest, OverviewOfAPeriodAndOfOneAdministrator) {
    db::Database& d = appdb::conn();
    // Goods lines: one at each end of the period, one just after; Clerk sells below cost.
    ASSERT_TRUE(d.execScript(
        "INSERT INTO xiangxi (conid, spid, danjia, shuliang, heji, jhj, theadmin, createtime) "
        "VALUES (1, 'S1', 12.5, 2, 25, 8, 'admin', '2024-02-10 09:00:00'),"
        "(1, 'S1', 3, 1.5, 4.5, 4, 'Clerk', '2024-02-01 08:00:00'),"
        "(2, 'S1', 0.1, 1, 0.1, 0, 'clerk', '2024-02-29 23:59:59'),"
        "(3, 'S1', 100, 1, 100, 1, 'admin', '2024-03-01 00:00:00');"));
    // Members by kind; a kind outside 0..2 counts nowhere.
    struct M {
        const char* id;
        int tp;
        const char* admin;
        const char* created;
    } members[] = {
        {"M1", 0, "admin", "2024-02-01 08:00:00"}, {"M2", 1, "Clerk", "2024-02-03 10:00:00"},
        {"M3", 2, "clerk", "2024-02-29 23:59:59"}, {"M4", 1, "admin", "2024-02-20 10:00:00"},
        {"M5", 0, "admin", "2024-02-01 07:59:59"}, {"M6", 3, "admin", "2024-02-20 10:00:00"}};
    for (const M& m : members)
        ASSERT_TRUE(d.exec("INSERT INTO mber (id, tp, createtime, theadmin) VALUES (?, ?, ?, ?)",
                           QString(m.id), m.tp, QString(m.created), QString(m.admin)));

    struct Case {
        std::optional<QString> admin;
        double turnover, cost, czk, jck;
        qint64 jfk, czkMembers, jck2;
    } cases[] = {
        {std::nullopt, 29.6, 22, 62.8, 125.6, 1, 2, 1},
        {QString("Clerk"), 4.6, 6, 50.3, 100.6, 0, 1, 1},
        {QString("nobody"), 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto o = reportstore::overview(d, kStart, kEnd, c.admin);
        ASSERT_TRUE(o);
        const std::string who = c.admin.value_or("all").toStdString();
        EXPECT_DOUBLE_EQ(o->turnover, c.turnover) << who;
        EXPECT_DOUBLE_EQ(o->cost, c.cost) << who;
        EXPECT_EQ(num::fmt(o->profit()), num::fmt(c.turnover - c.cost)) << who;
        EXPECT_DOUBLE_EQ(o->czkPaid, c.czk) << who;
        EXPECT_DOUBLE_EQ(o->jckPaid, c.jck) << who;
        EXPECT_EQ(o->newJfk, c.jfk) << who;
        EXPECT_EQ(o->newCzk, c.czkMembers) << who;
        EXPECT_EQ(o->newJck, c.jck2) << who;
    }
}

// The walk-in card "0000" comes with the shop and is dated the day the shop was made: it is
// never counted as a new member, whatever its kind or the filter.
TEST_F(StoreTest, TheWalkInCardIsNeverANewMember) {
    const QDateTime from(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime to(QDate(2100, 1, 1), QTime(0, 0));
    struct Step {
        const char* label;
        const char* change;
        std::optional<QString> admin;
        qint64 jfk, czk, jck;
    } steps[] = {
        {"a fresh shop", "", std::nullopt, 0, 0, 0},
        {"one new points card",
         "INSERT INTO mber (id, tp, createtime, theadmin) "
         "VALUES ('P1', 0, '2024-01-01 00:00:00', 'admin')",
         std::nullopt, 1, 0, 0},
        {"for the walk-in card's administrator", "", QString("admin"), 1, 0, 0},
        {"a walk-in card made a stored-value card", "UPDATE mber SET tp = 1 WHERE id = '0000'",
         std::nullopt, 1, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        ASSERT_TRUE(appdb::conn().execScript(s.change));
        const auto o = reportstore::overview(appdb::conn(), from, to, s.admin);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->newJfk, s.jfk);
        EXPECT_EQ(o->newCzk, s.czk);
        EXPECT_EQ(o->newJck, s.jck);
    }
}

// Each member's sum and whether the ranking wrote it, seen by a trigger of the test's own.
class RankingTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        ASSERT_TRUE(appdb::conn().execScript(
            "CREATE TEMP TABLE written (id TEXT);"
            "CREATE TEMP TRIGGER log_allcon AFTER UPDATE OF allcon ON main.mber "
            "BEGIN INSERT INTO written VALUES (new.id); END;"));
    }
    static QStringList written() {
        QStringList ids;
        db::Query q = appdb::conn().select("SELECT id FROM written ORDER BY id");
        while (q.next()) ids << q.textAt(0);
        return ids;
    }
    static void con(const QString& userid, int contp, double xiaofei) {
        ASSERT_TRUE(appdb::conn().exec(
            "INSERT INTO con (userid, contp, xiaofei, conscr, createtime, theadmin) "
            "VALUES (?, ?, ?, 0, '2024-01-01 10:00:00', 'admin')",
            userid, contp, xiaofei));
    }
};

TEST_F(RankingTest, SumsEveryRecordOfEachCardButCountCardsAndWritesOnlyWhatChanged) {
    addMember("A01", [](MemberRow& m) { m.allcon = 10; });
    // As the consumption panel last wrote it: 0.1 + 0.2 in cents.
    addMember("B02", [](MemberRow& m) { m.tp = 1, m.allcon = 0.3; });
    addMember("C03", [](MemberRow& m) { m.tp = 2, m.allcon = 99; });
    addMember("D04", [](MemberRow& m) { m.tp = 1, m.allcon = 3; });  // its record was deleted
    addMember("E05", [](MemberRow& m) { m.allcon = 40, m.name = "赵六"; });
    con("A01", 0, 10);
    con("A01", 1, 20.5);  // made after the card became a stored-value card
    con("a01", 0, 1);     // card numbers compare without regard to case
    con("B02", 1, 0.1);
    con("B02", 1, 0.2);
    con("C03", 2, 5);
    con("0000", 0, 7);  // sales without a card rank under the walk-in card
    con("E05", 0, 40);
    con("Z99", 0, 1000);  // a deleted member's record counts for nobody

    int n = -1;
    const QStringList listed = ranking(appdb::conn(), &n);
    EXPECT_EQ(listed, QStringList({"E05 赵六 40", "A01 张三 31.5", "0000 无卡用户 7",
                                   "B02 张三 0.3", "D04 张三 0"}));
    EXPECT_EQ(written(), QStringList({"0000", "A01", "D04"}));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(dbValue("SELECT allcon FROM mber WHERE id = 'B02'"), "0.3");
    EXPECT_EQ(dbValue("SELECT allcon FROM mber WHERE id = 'C03'"), "99.0");

    // Nothing changed: nothing written, the same list.
    ASSERT_TRUE(appdb::conn().execScript("DELETE FROM written"));
    EXPECT_EQ(ranking(appdb::conn(), &n), listed);
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(n, 0);
}

TEST_F(RankingTest, OnlyCountCardsMeanAnEmptyRankingAndNoWrite) {
    ASSERT_TRUE(appdb::conn().execScript("UPDATE mber SET tp = 2"));
    addMember("C03", [](MemberRow& m) { m.tp = 2; });
    con("C03", 2, 5);
    EXPECT_TRUE(ranking(appdb::conn()).isEmpty());
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(reportstore::anyMember(appdb::conn()), true);
    ASSERT_TRUE(appdb::conn().execScript("DELETE FROM mber"));
    EXPECT_EQ(reportstore::anyMember(appdb::conn()), false);
}

// On a generated shop, the ranking and the statistics agree with sums taken row by row from the
// same tables.
TEST_F(StoreTest, RankingAndStatisticsAgreeWithTheRowsOfAGeneratedShop) {
    db::Database& d = appdb::conn();
    QString error;
    ASSERT_TRUE(seeding::fill(d, 2000, 20000, &error)) << error.toStdString();
    ASSERT_TRUE(d.execScript("UPDATE xiangxi SET theadmin = 'Clerk' WHERE conid % 3 = 0"));
    // Equal sums: members without records, and members whose records add up to 100 each.
    ASSERT_TRUE(d.execScript(
        "DELETE FROM con WHERE userid IN (SELECT id FROM mber WHERE rowid % 5 = 0);"
        "UPDATE con SET xiaofei = 100.0 / (SELECT count(*) FROM con c WHERE c.userid = con.userid) "
        "WHERE userid IN (SELECT id FROM mber WHERE rowid % 7 = 1);"));

    std::map<QString, double> sums;
    {
        db::Query q = d.select("SELECT upper(userid), xiaofei FROM con");
        while (q.next()) sums[q.textAt(0)] += q.doubleAt(1);
    }
    // The ranking's list: every ranked member with its sum, largest first, equal sums in table
    // order; each sum is stored too.
    struct Want {
        QString row;
        double sum;
    };
    std::vector<Want> want;
    for (db::Query q = d.select("SELECT id, name FROM mber WHERE tp <> 2 ORDER BY rowid");
         q.next();) {
        const double sum = Round2(sums[q.textAt(0).toUpper()]);
        want.push_back({q.textAt(0) + ' ' + q.textAt(1) + ' ' + num::fmt(sum), sum});
    }
    std::stable_sort(want.begin(), want.end(),
                     [](const Want& a, const Want& b) { return a.sum > b.sum; });
    const QStringList listed = ranking(d);
    ASSERT_EQ(listed.size(), static_cast<qsizetype>(want.size()));
    int ties = 0;
    for (qsizetype r = 0; r < listed.size(); ++r) {
        EXPECT_EQ(listed[r], want[std::size_t(r)].row) << "row " << r;
        if (r > 0 && want[std::size_t(r)].sum == want[std::size_t(r - 1)].sum) ++ties;
    }
    EXPECT_GT(ties, 100);
    for (db::Query q = d.select("SELECT id, allcon FROM mber WHERE tp <> 2"); q.next();)
        EXPECT_EQ(q.isNullAt(1) ? -1 : q.doubleAt(1), Round2(sums[q.textAt(0).toUpper()]))
            << q.textAt(0).toStdString();

    // A year of the shop, for everyone and for Clerk.
    const QDateTime from(QDate::currentDate().addDays(-500), QTime(9, 30, 15));
    const QDateTime to = from.addDays(365);
    for (const std::optional<QString>& admin :
         {std::optional<QString>(), std::optional<QString>("clerk")}) {
        Overview want;
        qint64 lines = 0;
        db::Query q = d.select("SELECT createtime, theadmin, danjia, shuliang, jhj FROM xiangxi");
        while (q.next()) {
            const QDateTime t = QDateTime::fromString(q.textAt(0), "yyyy-MM-dd HH:mm:ss");
            if (t < from || t > to) continue;
            if (admin && q.textAt(1).compare(*admin, Qt::CaseInsensitive) != 0) continue;
            want.turnover += q.doubleAt(2) * q.doubleAt(3);
            want.cost += q.doubleAt(4) * q.doubleAt(3);
            ++lines;
        }
        db::Query m = d.select("SELECT createtime, theadmin, tp FROM mber");
        while (m.next()) {
            const QDateTime t = QDateTime::fromString(m.textAt(0), "yyyy-MM-dd HH:mm:ss");
            if (t < from || t > to) continue;
            if (admin && m.textAt(1).compare(*admin, Qt::CaseInsensitive) != 0) continue;
            (m.int64At(2) == 0 ? want.newJfk : m.int64At(2) == 1 ? want.newCzk : want.newJck)++;
        }
        ASSERT_GT(lines, 100);
        const auto o = reportstore::overview(d, from, to, admin);
        ASSERT_TRUE(o);
        // Each money line is the cent sum of its rows and shows at most two decimals.
        EXPECT_EQ(o->turnover, Round2(want.turnover));
        EXPECT_EQ(o->cost, Round2(want.cost));
        EXPECT_EQ(o->profit(), Round2(Round2(want.turnover) - Round2(want.cost)));
        const QStringList text = overviewText(*o, from, to, "不限").split("\r\n");
        for (int i : {3, 4, 8, 9})
            EXPECT_TRUE(QRegularExpression("：-?\\d+(\\.\\d{1,2})?元$").match(text[i]).hasMatch())
                << text[i].toStdString();
        EXPECT_EQ(o->newJfk, want.newJfk);
        EXPECT_EQ(o->newCzk, want.newCzk);
        EXPECT_EQ(o->newJck, want.newJck);
    }
    EXPECT_GT(reportstore::overview(d, from, to, std::nullopt)->newJfk, 100);
}

}  // namespace
