/*
 * Runs the reminder store against a real test database: which reminders fall due on a day, how
 * lists are searched, joined to members and paged, and what writing changes. A ListQuery describes
 * a list, by day or by search; wholeList reads it in one go, and a ListCursor with nextListed
 * reads it page by page. The due rule is also written out here as isDue, so the store's answers
 * can be compared with it over a whole year. Lists come newest first, and most expectations rely
 * on that order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "contact/reminder.h"
#include "contact/reminderstore.h"
#include "platform/reportrows.h"
#include "txfixture.h"

namespace {

using reminderstore::ListQuery;
using State = ListQuery::State;

// A failed read is reported and gives an empty list, which a caller expecting no rows would
// accept; the EXPECT is what makes the failure visible.
std::vector<qint64> ids(const ListQuery& q) {
    const auto rows = wholeList(appdb::conn(), q);
    EXPECT_FALSE(rows.failed());
    std::vector<qint64> out;
    for (const auto& l : rows.value_or({})) out.push_back(l.r.id);
    return out;
}

// The rule, written out as a model to hold the store's statement against: exact text
// comparisons with today's date, day of the month, month and day, and weekday digit (Monday "0").
bool isDue(int fangshi, const QString& shijian, const QDate& today) {
    // The keys are texts with their zeros in place: 31 January 2024 gives 2024-01-31, 31, 01-31
    // and, being a Wednesday, weekday 2. The weekly test looks for that one digit anywhere in the
    // stored text, while the other modes need the whole text to be equal.
    const reminder::DueKeys k = reminder::dueKeys(today);
    switch (fangshi) {
        case reminder::Once:
            return shijian == k.date;
        case reminder::Weekly:
            return shijian.contains(k.weekday);
        case reminder::Monthly:
            return shijian == k.day;
        case reminder::Yearly:
            return shijian == k.monthDay;
        default:
            return false;
    }
}

// Whether the store lists reminder `id` as due on `day`.
bool listedOn(qint64 id, const QDate& day) {
    const std::vector<qint64> due = ids(ListQuery::dueOn(day));
    return std::find(due.begin(), due.end(), id) != due.end();
}

using ReminderStore = TxTest;

// Stored texts are compared as they stand, not read as numbers or dates, so Monthly "7" is not due
// on the 7th though "07" is, and Yearly "1-31" misses 31 January. A form that writes due times
// therefore has to pad them with zeros.
TEST_F(ReminderStore, DueOnExactlyTheDaysItsTextNames) {
    using namespace reminder;
    const QDate wed31(2024, 1, 31);  // a Wednesday
    const QDate sun(2024, 2, 4);
    const QDate mon(2024, 1, 29);
    const QDate leapDay(2024, 2, 29);
    struct Case {
        QDate day;
        int fangshi;
        const char* shijian;
        bool due;
    } cases[] = {
        {wed31, Weekly, "2", true},
        {wed31, Weekly, "024", true},
        {wed31, Weekly, "12", true},
        {wed31, Weekly, "", false},
        {wed31, Weekly, "0134", false},
        {sun, Weekly, "6", true},  // Sunday is the last digit, not 0
        {sun, Weekly, "0", false},
        {mon, Weekly, "0", true},
        {mon, Weekly, "1", false},
        {wed31, Monthly, "31", true},
        {wed31, Monthly, "30", false},
        {QDate(2024, 1, 7), Monthly, "07", true},
        {QDate(2024, 1, 7), Monthly, "7", false},  // exact text: one digit never matches
        {QDate(2024, 1, 7), Monthly, "007", false},
        {wed31, Yearly, "01-31", true},
        {wed31, Yearly, "1-31", false},
        {leapDay, Yearly, "02-29", true},
        {QDate(2023, 3, 1), Yearly, "02-29", false},  // no carrying over
        {QDate(2023, 2, 28), Yearly, "02-29", false},
        {wed31, Once, "2024-01-31", true},
        {wed31, Once, "2024-01-30", false},  // yesterday
        {wed31, Once, "2024-1-31", false},
        {wed31, Once, "2023-01-31", false},
        {wed31, 4, "2024-01-31", false},  // an unknown mode is never due
        {wed31, -1, "2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.fangshi) +
                     " " + c.shijian);
        // The reminder is added first and its new id looked up in the list of that day. No member
        // A01 is created here: a reminder is listed whether or not its card exists.
        EXPECT_EQ(listedOn(reminder("A01", c.fangshi, c.shijian), c.day), c.due);
        // Leaves the table empty, so each case meets just its own reminder.
        ASSERT_TRUE(appdb::conn().exec("DELETE FROM txtb"));
    }
}

TEST_F(ReminderStore, MissingDaysNeverComeDue) {
    using namespace reminder;
    // The 31st in April, and 02-29 in a year without it: no day of the month or year matches.
    const qint64 monthly31 = reminder("A01", Monthly, "31");
    // 2023 has no 29 February, and the reminder moves neither to the 28th nor to 1 March, unlike
    // the birthday filter of the SMS recipients, which takes the 28th.
    const qint64 leapDay = reminder("A01", Yearly, "02-29");
    for (QDate d(2024, 4, 1); d.month() == 4; d = d.addDays(1))
        EXPECT_FALSE(listedOn(monthly31, d)) << d.day();
    for (QDate d(2023, 1, 1); d.year() == 2023; d = d.addDays(1))
        EXPECT_FALSE(listedOn(leapDay, d)) << d.toString(Qt::ISODate).toStdString();
    // The counterpart that must be listed: without it, a store that found nothing at all would
    // pass the loops above.
    EXPECT_TRUE(listedOn(reminder("A01", Monthly, "30"), QDate(2024, 4, 30)));
}

// The list of a day is the rule applied to every stored reminder, newest first, on every day of a
// leap year.
TEST_F(ReminderStore, DueListIsTheRuleOverEveryRow) {
    // Besides proper texts there are some that match no day, such as "5x" under Weekly in a week
    // without its digit, a one-digit "7", and "%", which would match any day if stored text were
    // used as a pattern.
    struct Stored {
        int fangshi;
        const char* shijian;
    } stored[] = {
        {0, "2024-01-31"}, {0, "2024-02-29"}, {0, "2024-1-5"}, {1, "024"}, {1, "6"},
        {1, ""},           {1, "5x"},         {2, "31"},       {2, "07"},  {2, "7"},
        {2, "29"},         {3, "02-29"},      {3, "12-25"},    {3, "2-9"}, {4, "2024-01-31"},
        {1, "%"},          {1, "0123456"},
    };
    std::vector<std::pair<qint64, Stored>> rows;
    for (const Stored& s : stored) rows.push_back({reminder("A01", s.fangshi, s.shijian), s});
    // On 31 January, a Wednesday, the expected rows are "0123456", Monthly "31", "024" and
    // "2024-01-31", in that order.
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) {
        std::vector<qint64> expected;
        // Rows were added in order, so walking them backwards gives newest first.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (isDue(it->second.fangshi, it->second.shijian, d)) expected.push_back(it->first);
        EXPECT_EQ(ids(ListQuery::dueOn(d)), expected) << d.toString(Qt::ISODate).toStdString();
    }
}

// Read page by page, a list holds the rows of its whole query in its order, whatever the page
// size.
TEST_F(ReminderStore, ListsReadInPagesAreTheirWholeQuery) {
    // A01 is the one card that exists, so a third of the reminders carry a name and the others, on
    // B numbers, have none. Pages therefore mix rows with and without a member.
    member("A01", "李四");
    // The four modes take turns, and each text names 31 January 2024, a Wednesday. Even numbers
    // are contacted and odd ones not, which gives the state filter something to leave out.
    for (int i = 0; i < 300; ++i)
        reminder(i % 3 == 0 ? "A01" : QStringLiteral("B%1").arg(i), i % 4,
                 i % 4 == 1   ? "2"
                 : i % 4 == 2 ? "31"
                 : i % 4 == 3 ? "01-31"
                              : "2024-01-31",
                 "回访", i % 2 == 0);
    for (const ListQuery& q :
         {ListQuery::dueOn(kToday), ListQuery::search("1", State::NotContacted),
          ListQuery::search("", State::Any)}) {
        const auto read = wholeList(appdb::conn(), q);
        ASSERT_FALSE(read.failed());
        const std::vector<reminderstore::Listed>& whole = *read;
        // The searched list is large enough as well: the 50 odd-numbered reminders on A01 contain
        // a 1, and B numbers such as B1 add to them.
        ASSERT_GT(whole.size(), 50u);
        for (int limit : {1, 7, 500}) {
            // Rows are kept packed, and this function turns one into its cells when asked: the id
            // shows the order, the name that the member came along.
            QueryRows rows([](const PackedRow& r) {
                const reminderstore::Listed l = reminderstore::listedAt(r);
                return QStringList{QString::number(l.r.id), l.name};
            });
            reminderstore::ListCursor c(q);
            // With one row a page, the full list of 300 takes 301 reads, the last of them empty,
            // and the bound allows exactly that many. A cursor that stands still is stopped there
            // too.
            for (int n = limit, pages = 0; n == limit && pages <= 300; ++pages) {
                const db::Read<int> read = reminderstore::nextListed(appdb::conn(), c, limit, rows);
                ASSERT_FALSE(read.failed()) << read.error().toStdString();
                n = read.value_or(-1);
            }
            rows.publish();
            // Must hold before the loop, which uses the row number as an index into whole.
            ASSERT_EQ(rows.size(), static_cast<int>(whole.size())) << limit;
            for (int r = 0; r < rows.size(); ++r) {
                EXPECT_EQ(rows.text(r, 0), QString::number(whole[std::size_t(r)].r.id));
                EXPECT_EQ(rows.text(r, 1), whole[std::size_t(r)].name);
            }
        }
    }
}

// The member is joined by card number, and a missing card still leaves the reminder in the list.
// The three were added as a, b, gone, so they come back in the reverse order.
TEST_F(ReminderStore, ListedRemindersCarryTheirMemberWhenTheCardExists) {
    member("A01", "李四", "13900000000");
    member("B02", "王五");  // no phone
    const qint64 a = reminder("a01", 2, "31", "生日", true, "已送券");
    const qint64 b = reminder("B02", 2, "31");
    const qint64 gone = reminder("Z99", 2, "31");
    const auto read = wholeList(appdb::conn(), ListQuery::dueOn(kToday));
    ASSERT_FALSE(read.failed());
    const std::vector<reminderstore::Listed>& rows = *read;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].r.id, gone);
    EXPECT_FALSE(rows[0].hasMember);
    // Joined into one text, the four are empty only if each of them is.
    EXPECT_EQ(rows[0].name + rows[0].tel + rows[0].bday + rows[0].ps, "");
    EXPECT_EQ(rows[1].r.id, b);
    EXPECT_EQ(rows[1].name, "王五");
    EXPECT_EQ(rows[1].tel, "");
    EXPECT_EQ(rows[2].r.id, a);  // card numbers match without regard to letter case
    // The reminder keeps the number as it was written, though the member found for it is A01.
    EXPECT_EQ(rows[2].r.mberid, "a01");
    EXPECT_EQ(rows[2].name, "李四");
    EXPECT_EQ(rows[2].tel, "13900000000");
    EXPECT_EQ(rows[2].bday, "1990-03-05 00:00:00");
    EXPECT_EQ(rows[2].email + rows[2].addr + rows[2].ps, "a@b.cn东街1号常客");
    EXPECT_TRUE(rows[2].r.zhuangtai);
    EXPECT_EQ(rows[2].r.jieguo, "已送券");
    EXPECT_EQ(rows[2].r.con, "生日");
}

// The typed text may stand anywhere in the card number but must be unbroken: "12" finds 0012 and
// 1200, not 0021 or 1%2. As SQL wildcards, "%" would list all four and "_" would too; taken
// literally, they find 1%2 and nothing.
TEST_F(ReminderStore, SearchMatchesCardNumbersAnywhereAndFiltersByContact) {
    const qint64 a = reminder("0012", 0, "2020-01-01");
    const qint64 b = reminder("1200", 1, "", "x", true);
    const qint64 c = reminder("0021", 2, "05");
    const qint64 d = reminder("1%2", 3, "01-01", "x", true);
    struct Case {
        const char* text;
        State state;
        std::vector<qint64> found;
    } cases[] = {
        {"", State::Any, {d, c, b, a}}, {"", State::NotContacted, {c, a}},
        {"", State::Contacted, {d, b}}, {"12", State::Any, {b, a}},
        {"12", State::Contacted, {b}},  {"%", State::Any, {d}},  // typed wildcards match themselves
        {"_", State::Any, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ids(ListQuery::search(k.text, k.state)), k.found) << k.text;
}

TEST_F(ReminderStore, WritesKeepTheMemberAndTheAdministrator) {
    // The values lie at the edges of what is stored: a text of one blank, which must not be
    // trimmed, and a weekly reminder with no day chosen. The contact state and result are set on
    // purpose, to show that add leaves them out.
    reminderstore::Reminder r;
    r.mberid = "A01";
    r.con = " ";
    r.fangshi = 1;
    r.shijian = "";
    r.zhuangtai = true;  // a new reminder is never contacted
    r.jieguo = "ignored";
    r.theadmin = "店长";
    ASSERT_TRUE(reminderstore::add(appdb::conn(), r));
    // Read straight after the insert, as another insert on this connection would replace it.
    const qint64 id = appdb::conn().lastInsertId();
    db::Read<reminderstore::Reminder> back = reminderstore::load(appdb::conn(), id);
    EXPECT_FALSE(back.failed());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->con, " ");
    EXPECT_EQ(back->shijian, "");
    EXPECT_FALSE(back->zhuangtai);
    EXPECT_EQ(back->jieguo, "");
    EXPECT_EQ(back->theadmin, "店长");

    // The whole record is changed, card number and administrator included; update must write the
    // other five fields and leave these two as they were.
    back->mberid = "B02";
    back->theadmin = "other";
    back->con = "改";
    back->fangshi = 3;
    back->shijian = "02-29";
    back->zhuangtai = true;
    back->jieguo = "好";
    ASSERT_TRUE(reminderstore::update(appdb::conn(), *back));
    EXPECT_EQ(column(id, "mberid") + column(id, "theadmin"), "A01店长");
    // One text for five columns: 改, mode 3, 02-29, contacted as 1, and 好.
    EXPECT_EQ(column(id, "con") + column(id, "fangshi") + column(id, "shijian") +
                  column(id, "zhuangtai") + column(id, "jieguo"),
              "改302-291好");

    ASSERT_TRUE(reminderstore::remove(appdb::conn(), id));
    // A row that is not there gives an empty result without an error, so callers can tell a
    // deleted reminder from a failed read.
    const db::Read<reminderstore::Reminder> gone = reminderstore::load(appdb::conn(), id);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(gone.failed());
}

TEST_F(ReminderStore, LoginKeyIsWrittenOnlyWhereItsRowExists) {
    // The setting counts as on for the exact text "yes"; "no", "YES" and a missing row all read as
    // off.
    EXPECT_EQ(reminderstore::showAtLogin(appdb::conn()), true);  // the empty shop ships "yes"
    ASSERT_TRUE(reminderstore::setShowAtLogin(appdb::conn(), false));
    EXPECT_EQ(tx(), "no");
    EXPECT_EQ(reminderstore::showAtLogin(appdb::conn()), false);
    setTx("YES");
    EXPECT_EQ(reminderstore::showAtLogin(appdb::conn()), false);
    ASSERT_TRUE(appdb::conn().exec("DELETE FROM sysinfo WHERE infokey = 'tx'"));
    // Setting it without its row succeeds but changes nothing: the write updates and does not
    // insert, so success does not mean that the value was stored.
    EXPECT_TRUE(reminderstore::setShowAtLogin(appdb::conn(), true));
    EXPECT_EQ(tx(), "<missing>");
    EXPECT_EQ(reminderstore::showAtLogin(appdb::conn()), false);
}

}  // namespace
