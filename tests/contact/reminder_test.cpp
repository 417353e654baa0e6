/*
 * Pins the texts that hold a reminder's due time, in both directions: from the mode controls to
 * the stored text and back, and from the stored text to what the lists show. No database is
 * involved. The stored form matters beyond display, because a reminder falls due by comparing this
 * text with that of the day.
 */
#include <gtest/gtest.h>

#include "contact/reminder.h"

namespace {

using namespace reminder;

// Weekday digits run from 0 for Monday to 6 for Sunday. They are shown in week order and once
// each, so 420 reads like 024 and 66 gives a single 日, while other characters are dropped. An
// unknown mode has no name, but its time is shown as stored.
TEST(ReminderTexts, ModeStateAndTimeAsTheListsShowThem) {
    EXPECT_EQ(modeText(Once), "一次性");
    EXPECT_EQ(modeText(Weekly), "每周");
    EXPECT_EQ(modeText(Monthly), "每月");
    EXPECT_EQ(modeText(Yearly), "每年");
    EXPECT_EQ(modeText(4), "");
    EXPECT_EQ(stateText(true), "已联系");
    EXPECT_EQ(stateText(false), "未联系");
    struct Case {
        int fangshi;
        const char* shijian;
        const char* shown;
    } cases[] = {
        {Weekly, "024", "一三五"},
        {Weekly, "420", "一三五"},
        {Weekly, "66", "日"},
        {Weekly, "0123456", "一二三四五六日"},
        {Weekly, "", ""},
        {Weekly, "79a", ""},
        {Monthly, "05", "05日"},
        {Monthly, "", "日"},
        {Once, "2024-03-05", "2024-03-05"},
        {Yearly, "02-09", "02-09"},
        {4, "x", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeText(c.fangshi, c.shijian), QString(c.shown)) << c.fangshi << c.shijian;
}

TEST(ReminderTexts, DueTimeWrittenFromTheModeControls) {
    EXPECT_EQ(onceText(QDate(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(weeklyText({true, false, true, false, true, false, false}), "024");
    EXPECT_EQ(weeklyText({false, false, false, false, false, false, true}), "6");
    EXPECT_EQ(weeklyText({}), "");
    // A single character gets a zero in front, whatever it is; empty and longer texts stay as
    // typed.
    for (auto [typed, stored] :
         {std::pair{"7", "07"}, {"007", "007"}, {"31", "31"}, {"", ""}, {"x", "0x"}, {"07", "07"}})
        EXPECT_EQ(monthlyText(typed), QString(stored)) << typed;

    // The pair must be a day that some year has, so 29 February is accepted and the 30th refused.
    // Blanks around a number are dropped, but a full-width digit or the three-digit 001 is
    // refused.
    struct Year {
        const char* month;
        const char* day;
        const char* stored;  // nullptr: refused
    } years[] = {
        {"12", "25", "12-25"}, {"2", "9", "02-09"},   {"02", "09", "02-09"}, {"2", "29", "02-29"},
        {"1", "31", "01-31"},  {" 3 ", "5", "03-05"}, {"2", "30", nullptr},  {"4", "31", nullptr},
        {"13", "1", nullptr},  {"0", "5", nullptr},   {"5", "0", nullptr},   {"x", "1", nullptr},
        {"1", "", nullptr},    {"1", "1.5", nullptr}, {"１", "1", nullptr},  {"-1", "5", nullptr},
        {"001", "5", nullptr},
    };
    for (const Year& y : years) {
        const std::optional<QString> t = yearlyText(y.month, y.day);
        if (y.stored)
            EXPECT_EQ(t, QString(y.stored)) << y.month << "/" << y.day;
        else
            EXPECT_FALSE(t) << y.month << "/" << y.day;
    }
    EXPECT_TRUE(isMonthText("12"));
    EXPECT_FALSE(isMonthText("13"));
    EXPECT_FALSE(isMonthText("x"));
}

TEST(ReminderTexts, DueTimeReadBackIntoTheModeControls) {
    const QDate today(2024, 1, 31);
    // A text that is no date in the full form gives today instead: 2024-02-30 does not exist, and
    // 2024-3-5 lacks its zeros.
    EXPECT_EQ(onceDate("2024-03-05", today), QDate(2024, 3, 5));
    for (const char* notADate : {"", "soon", "2024-02-30", "2024-3-5"})
        EXPECT_EQ(onceDate(notADate, today), today) << notADate;

    const std::array<bool, 7> mwf = {true, false, true, false, true, false, false};
    EXPECT_EQ(weeklyDays("420"), mwf);
    EXPECT_EQ(weeklyDays("0024x"), mwf);
    // Reading and writing again brings the digits into order and drops the repeat.
    EXPECT_EQ(weeklyText(weeklyDays("4200")), "024");

    // The split is at the first hyphen, and the parts are not checked; without a hyphen the whole
    // text becomes the month.
    for (auto [text, month, day] : {std::tuple{"02-09", "02", "09"},
                                    {"12-25", "12", "25"},
                                    {"1-2-3", "1", "2-3"},
                                    {"0209", "0209", ""},
                                    {"", "", ""}}) {
        const MonthDay md = yearlyParts(text);
        EXPECT_EQ(md.month, QString(month)) << text;
        EXPECT_EQ(md.day, QString(day)) << text;
    }
}

}  // namespace
