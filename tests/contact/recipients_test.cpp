/*
 * Checks which members are listed as SMS recipients, from the rules for dates and number boxes up
 * to the list read from the database in pages. Text from the filter boxes goes through
 * sms::readFilter; its result and a date make a RecipientCursor, which nextRecipients moves
 * forward while it adds to one set of rows. A page shorter than its limit ends the reading, and
 * the rows are published before they are read back. The list tests pass in 30 December 2025 as
 * today instead of asking the clock.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "../../bench/seeding.h"
#include "contact/recipients.h"
#include "contact/smsstore.h"
#include "members/member.h"
#include "platform/reportrows.h"
#include "smsfixture.h"

namespace {

using sms::FilterInputs;

// The distance runs from today to the next time the month and day come round, and the limit itself
// counts as within. For a birthday on 29 December asked about on 2025-12-30, the next one is
// 2026-12-29, 364 days on, so 300 days are too few and 364 are enough.
TEST(Recipients, BirthdaysComeByMonthAndDayAcrossTheYear) {
    // In a common year 29 February counts as the 28th, hence 0 days on 2026-02-28. From 2028-02-29
    // to 2029-02-28 there are 365 days, one more than the 364 allowed. An empty text gives an
    // invalid date, which is not within even 400 days.
    const struct {
        const char* bday;
        const char* today;
        qint64 days;
        bool within;
    } cases[] = {
        {"1990-12-31", "2025-12-30", 1, true},
        {"1990-12-31", "2025-12-30", 0, false},
        {"1990-12-30", "2025-12-30", 0, true},
        {"1985-01-01", "2025-12-30", 2, true},  // the turn of the year
        {"1985-01-01", "2025-12-30", 1, false},
        {"1985-12-29", "2025-12-30", 300, false},  // just passed: a year away
        {"1985-12-29", "2025-12-30", 364, true},
        {"2000-02-29", "2026-02-28", 0, true},   // no 29 February this year
        {"2000-02-29", "2028-02-28", 0, false},  // a leap year has it
        {"2000-02-29", "2028-02-28", 1, true},
        {"2000-02-28", "2028-02-29", 364, false},  // passed in a leap year
        {"", "2025-12-30", 400, false},
        {"1990-12-31", "2025-12-30", -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sms::birthdayWithin(QDate::fromString(c.bday, Qt::ISODate),
                                      QDate::fromString(c.today, Qt::ISODate), c.days),
                  c.within)
            << c.bday << " on " << c.today << " within " << c.days;
}

// Fractions round down, not toward zero: 1.9 gives 1, but -1.5 gives -2. Blanks around the number
// are ignored, while a unit after it makes the box unreadable, which is a different result from 0.
// The twenty-digit text would overflow qint64 and is held at 10^15 instead.
TEST(Recipients, NumberBoxesOfTheFiltersMustHoldANumber) {
    const struct {
        const char* text;
        std::optional<qint64> value;
    } cases[] = {
        {"30", 30},
        {"1.9", 1},
        {"-1.5", -2},
        {" 7 ", 7},
        {"", {}},
        {"abc", {}},
        {"5天", {}},
        {"1.2.3", {}},
        {"-", {}},
        {"+3", 3},
        {"99999999999999999999", 1000000000000000},
    };
    for (const auto& c : cases) EXPECT_EQ(sms::wholeNumber(c.text), c.value) << c.text;
}

// Members A..F and the walk-in card; today is 30 December 2025.
class RecipientFilters : public SmsTest {
protected:
    // The values sit on the edges of the filters. A's 800 meets a consumption limit of 800 and B's
    // 799.99 misses it; F joined one second before 1 June and B in its first second. The order of
    // creation, A, B, C, F, is also the order in which the results are expected.
    void SetUp() override {
        SmsTest::SetUp();
        member("A", [](SmsMember& m) {
            m.bday = "1990-12-31";
            m.createtime = "2024-01-01 09:00:00";
            m.lastcon = "2025-10-01 12:00:00";
            m.sex = 1;
            m.tp = 0;
            m.scr = 0;
            m.allcon = 800;
        });
        member("B", [](SmsMember& m) {
            m.bday = "1985-01-01";
            m.createtime = "2025-06-01 00:00:00";
            m.sex = 2;
            m.tp = 1;
            m.scr = 800;
            m.allcon = 799.99;
        });
        member("C", [](SmsMember& m) {
            m.createtime = "2025-12-30 10:00:00";
            m.lastcon = "2025-11-30 00:00:00";
            m.sex = 0;
            m.tp = 2;
            m.scr = 400;
        });
        member("F", [](SmsMember& m) {
            m.bday = "2000-02-29";
            m.createtime = "2025-05-31 23:59:59";
            m.lastcon = "2025-11-29 23:59:59";
            m.sex = 2;
            m.tp = 0;
            m.scr = 1;
            m.allcon = 0;
        });
        // Without a mobile number nobody is listed, whatever the filters.
        member("D", [](SmsMember& m) {
            // With a birthday tomorrow and a consumption of 900, D would pass both of those
            // filters, so its absence from their lists comes from the empty number alone.
            m.tel = "";
            m.bday = "1990-12-31";
            m.allcon = 900;
        });
        member("E", [](SmsMember& m) { m.tel = "<null>"; });
    }

    // The boxes start out filled but no filter is switched on, so a case that sets just a flag
    // works with these values, and the "none" case shows that the texts alone filter nothing.
    static QStringList find(const std::function<void(FilterInputs&)>& set) {
        FilterInputs in;
        in.haiyou = "1";
        in.yuan = "800";
        in.dtQian = in.dtHou = QDate(2025, 12, 30);
        in.tianText = "30";
        in.jfStart = "0";
        in.jfEnd = "800";
        set(in);
        const QDate today(2025, 12, 30);
        const auto rows = smsstore::newRecipientRows();
        smsstore::RecipientCursor c(sms::readFilter(in, today), today);
        // Four listed members come as pages of 2, 2 and 0, since after a full page one more read
        // is needed to learn that nothing follows. A failed read makes n -1, which also ends the
        // loop.
        for (int n = 2; n == 2;) {  // two members a page
            const db::Read<int> read = smsstore::nextRecipients(appdb::conn(), c, 2, *rows);
            // EXPECT, because a failing ASSERT returns without a value and so cannot stand in a
            // function that returns a list.
            EXPECT_FALSE(read.failed()) << read.error().toStdString();
            n = read.value_or(-1);
        }
        rows->publish();
        QStringList ids;
        for (int r = 0; r < rows->size(); ++r) ids << rows->text(r, 0);
        return ids;
    }
};

// The birthday box is read as a whole number: 2.9 means 2 days, and 2天 switches the filter off, so
// all four are listed. The consumption box takes the number at its start, so 799.99元 lets B in,
// and when empty it lets in F with 0. An unreadable points bound drops the whole points condition,
// not just that side.
TEST_F(RecipientFilters, EachFilterKeepsItsMembers) {
    const struct {
        const char* what;
        std::function<void(FilterInputs&)> set;
        QStringList ids;
    } cases[] = {
        {"none", [](FilterInputs&) {}, {"A", "B", "C", "F"}},
        {"birthday in 1 day", [](FilterInputs& i) { i.shengri = true; }, {"A"}},
        {"birthday in 2 days",
         [](FilterInputs& i) { i.shengri = true, i.haiyou = "2.9"; },
         {"A", "B"}},
        {"birthday box not a number",
         [](FilterInputs& i) { i.shengri = true, i.haiyou = "2天"; },
         {"A", "B", "C", "F"}},
        {"consumption 800", [](FilterInputs& i) { i.xiaofei = true; }, {"A"}},
        {"consumption leading number",
         [](FilterInputs& i) { i.xiaofei = true, i.yuan = "799.99元"; },
         {"A", "B"}},
        {"consumption empty box",
         [](FilterInputs& i) { i.xiaofei = true, i.yuan = ""; },
         {"A", "B", "F"}},
        {"joined before 1 June",
         [](FilterInputs& i) { i.qian = true, i.dtQian = QDate(2025, 6, 1); },
         {"A", "F"}},
        {"joined from 1 June",
         [](FilterInputs& i) { i.hou = true, i.dtHou = QDate(2025, 6, 1); },
         {"B", "C"}},
        {"joined both ways",
         [](FilterInputs& i) {
             // Both bounds apply together: A joined before 2025 and C after 1 December, which
             // leaves B and F.
             i.qian = i.hou = true, i.dtQian = QDate(2025, 12, 1), i.dtHou = QDate(2025, 1, 1);
         },
         {"B", "F"}},
        {"男", [](FilterInputs& i) { i.sexIndex = 1; }, {"A"}},
        {"女", [](FilterInputs& i) { i.sexIndex = 2; }, {"B", "F"}},
        {"积分卡", [](FilterInputs& i) { i.tpIndex = 1; }, {"A", "F"}},
        {"储值卡", [](FilterInputs& i) { i.tpIndex = 2; }, {"B"}},
        {"计次卡", [](FilterInputs& i) { i.tpIndex = 3; }, {"C"}},
        {"30 days without consumption", [](FilterInputs& i) { i.tian = true; }, {"A", "F"}},
        {"0 days without consumption",
         [](FilterInputs& i) { i.tian = true, i.tianText = "0"; },
         {"A", "C", "F"}},
        {"points strictly between 0 and 800", [](FilterInputs& i) { i.jifen = true; }, {"C", "F"}},
        {"points with one bound unreadable",
         [](FilterInputs& i) { i.jifen = true, i.jfEnd = "many"; },
         {"A", "B", "C", "F"}},
        {"every condition at once",
         [](FilterInputs& i) { i.sexIndex = 2, i.tpIndex = 1, i.jifen = true; },
         {"F"}},
    };
    // For 30 days without consumption the cut-off is the start of 2025-11-30: F, one second
    // earlier, is listed and C, exactly on it, is not. With 0 days it moves to the start of today
    // and takes C in. B, given no last consumption, stays out of both.
    for (const auto& c : cases) EXPECT_EQ(find(c.set), c.ids) << c.what;
}

// On a generated shop, the list read page by page holds every member with a mobile number, only
// the stored-value cards under that filter, and only the birthdays within 30 days under that one,
// each row as its query gives it, in table order, whatever the page size.
TEST_F(SmsTest, TheRecipientListIsItsWholeQuery) {
    db::Database& d = appdb::conn();
    QString error;
    ASSERT_TRUE(seeding::fill(d, 2000, 0, &error)) << error.toStdString();
    ASSERT_TRUE(
        d.execScript("UPDATE mber SET tel = '' WHERE rowid % 5 = 0;"
                     "UPDATE mber SET tel = NULL, name = NULL WHERE rowid % 7 = 0;"));
    const QDate today(2025, 12, 30);
    struct Case {
        const char* what;
        int tpIndex;
        bool birthdays;
    } cases[] = {{"everyone", 0, false}, {"stored-value cards", 2, false}, {"birthdays", 0, true}};
    for (const Case& c : cases) {
        // The expected rows come from one unpaged query, with the birthday condition applied here,
        // row by row. In SQL a comparison with NULL is not true, so tel <> '' leaves out the NULL
        // numbers set above as well as the empty ones.
        QStringList want;
        for (db::Query q =
                 d.select("SELECT id, name, tel, tp, scr, addr, bday FROM mber WHERE tel <> '' AND "
                          "(? = 0 OR tp = ?) ORDER BY rowid",
                          c.tpIndex, c.tpIndex - 1);  // the box lists 不限, then the kinds 0, 1, 2
             q.next();)
            if (!c.birthdays || sms::birthdayWithin(stampDate(q.textAt(6)), today, 30))
                want << sms::recipientRow({q.textAt(0), q.textAt(1), q.textAt(2),
                                           kindOf(q.int64At(3)), q.int64At(4), q.textAt(5)})
                            .join('|');
        // Enough rows that pages of 1 and 7 cross many page ends, and that want.last() below has a
        // row to give.
        ASSERT_GT(want.size(), 100) << c.what;
        FilterInputs in;
        in.tpIndex = c.tpIndex;
        in.shengri = c.birthdays;
        in.haiyou = "30";
        for (int limit : {1, 7, 500, 100000}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 a page").arg(c.what).arg(limit).toStdString());
            const auto rows = smsstore::newRecipientRows();
            smsstore::RecipientCursor cursor(sms::readFilter(in, today), today);
            // The bound on pages stops a cursor that does not advance after 2001 reads, so that
            // such a failure shows as wrong rows and not as a hang.
            for (int n = limit, pages = 0; n == limit && pages <= 2000; ++pages) {
                const db::Read<int> read = smsstore::nextRecipients(d, cursor, limit, *rows);
                ASSERT_FALSE(read.failed()) << read.error().toStdString();
                n = read.value_or(-1);
            }
            rows->publish();
            QStringList got;
            for (int r = 0; r < rows->size(); ++r) {
                QStringList cells;
                for (int col = 0; col < 6; ++col) cells << rows->text(r, col);
                got << cells.join('|');
            }
            EXPECT_EQ(got, want);
            // The last row's id, the text before the first bar, must be found at the last index,
            // so the lookup has to cover the rows of all pages.
            EXPECT_EQ(rows->find(want.last().section('|', 0, 0), 0), want.size() - 1);
        }
    }
}

}  // namespace
