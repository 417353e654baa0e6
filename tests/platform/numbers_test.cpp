/*
 * Checks the helpers that turn typed text into numbers and numbers back into text, mostly through
 * tables of input and expected result. leading and leadingWhole take the number a text starts with
 * and ignore what follows, while isNumber accepts a text only if all of it is one number. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/numbers.h"

TEST(Numbers, LeadingNumberAsABoxIsRead) {
    // Without signedRead a minus ends the reading before any digit, so "-3" gives 0, not 3. A
    // second point ends it too: "9.5.5" gives 9.5.
    struct Case {
        const char* text;
        bool signedRead;
        double want;
    } cases[] = {
        {"", false, 0},      {"12.5", false, 12.5}, {"  7元", false, 7}, {"9.5.5", false, 9.5},
        {"abc", false, 0},   {".5", false, 0.5},    {"5.", false, 5},    {"-3", false, 0},
        {"-3", true, -3},    {"+2.5x", true, 2.5},  {"0012", false, 12}, {".", false, 0},
        {"\t50", false, 50},  // pasted from a spreadsheet cell
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(num::leading(c.text, c.signedRead), c.want) << c.text;
    // Far too many digits never reads as 0.
    EXPECT_GT(num::leading(QString(400, u'9')), 1e300);
}

TEST(Numbers, LeadingWholeSaturatesInsteadOfWrapping) {
    EXPECT_EQ(num::leadingWhole("123abc"), 123);
    // The fraction is cut off, not rounded.
    EXPECT_EQ(num::leadingWhole("12.9"), 12);
    EXPECT_EQ(num::leadingWhole(""), 0);
    EXPECT_EQ(num::leadingWhole("-5"), 0);
    EXPECT_EQ(num::leadingWhole("-5", true), -5);
    EXPECT_EQ(num::leadingWhole("99999999999999999999999"), std::numeric_limits<qint64>::max());
    // At the very edge of 64 bits: the last value is read, and the next ones stop there.
    const qint64 max = std::numeric_limits<qint64>::max();
    // The last text is the maximum with a 0 appended: a value already full at its nineteenth digit
    // must hold when a twentieth follows.
    for (const char* text : {"9223372036854775807", "9223372036854775808", "9223372036854775809",
                             "92233720368547758070"})
        EXPECT_EQ(num::leadingWhole(text), max) << text;
    EXPECT_FALSE(num::fit32(2147483648LL));
    EXPECT_EQ(num::fit32(2147483647LL).value(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(num::fit32(-2147483648LL).value(), -2147483647 - 1);
}

// Stricter than leading: "9.5.5" and " 1" are refused outright, as is an exponent, and a sign
// passes only when the second argument allows it.
TEST(Numbers, IsNumberRefusesAnythingButOneNumber) {
    EXPECT_TRUE(num::isNumber("9.5"));
    EXPECT_TRUE(num::isNumber("95"));
    EXPECT_TRUE(num::isNumber(".5"));
    EXPECT_FALSE(num::isNumber("9.5.5"));
    EXPECT_FALSE(num::isNumber(""));
    EXPECT_FALSE(num::isNumber("."));
    EXPECT_FALSE(num::isNumber("1e3"));
    EXPECT_FALSE(num::isNumber("-1"));
    EXPECT_TRUE(num::isNumber("-1", true));
    EXPECT_FALSE(num::isNumber(" 1"));
}

// Rounding to fifteen significant digits hides binary noise: 0.1 + 0.2 is stored as about
// 0.30000000000000004 and prints 0.3. Large values print without an exponent, negative zero loses
// its sign, and infinities and NaN print as 0.
TEST(Numbers, ShortestTextWithFifteenDigits) {
    struct Case {
        double v;
        const char* want;
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {12.50, "12.5"},
        {3, "3"},
        {0, "0"},
        {-0.0, "0"},
        {-2.25, "-2.25"},
        {1234567.89, "1234567.89"},
        {1e16, "10000000000000000"},
        {0.000125, "0.000125"},
        {99.999999999999986, "100"},
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(num::fmt(c.v), QString(c.want)) << c.want;
}

// The limit itself is out: 999999999999.99 passes, 1e12 does not. NaN compares false with every
// bound, so a test for "too large" alone would let it through.
TEST(Numbers, UsableAmountsStayBelowATrillionEitherWay) {
    struct Case {
        double v;
        bool usable;
    } cases[] = {
        {0, true},
        {999999999999.99, true},
        {-999999999999.99, true},
        {1e12, false},
        {-1e12, false},
        {-1e15, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(num::usable(c.v), c.usable) << c.v;
}
