/*
 * Tables of cases pin down the recharge arithmetic, from what the operator enters to what is to be
 * stored. A scheme or a typed override first turns the amount paid into a credit or a number of
 * uses; planCzk and planJck then add that to the member's figures, work out the points for the
 * member and the referrer, and either fill a Plan or name the Stop that prevents it. A Plan's
 * figures are compared only when its stop is Stop::None. Settings and member rows are built in
 * memory by the test that needs them, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "core/shared.h"
#include "members/rechargerules.h"
#include "platform/numbers.h"

namespace {

using recharge::Bonus;
using recharge::Stop;

// Lower bound, upper bound, percent. A payment of 300 falls in the first row and gains 300 × 5 /
// 100 = 15; one of 6000 lies beyond the rows and takes the 15 percent of the last, which gives
// 6900.
const std::vector<RechargeInterval> kIntervals = {{100, 499, 5}, {500, 999, 10}, {1000, 4999, 15}};

// Sets only the two fields that the credit depends on; the label fields stay as constructed. The
// default bili of 0 serves the modes that have no use for a ratio.
recharge::CzkScheme mode(Bonus b, double bili = 0) {
    recharge::CzkScheme s;
    s.mode = b;
    s.bili = bili;
    return s;
}

TEST(RechargeRules, CreditedAmountByScheme) {
    struct Case {
        recharge::CzkScheme scheme;
        std::vector<RechargeInterval> intervals;
        double paid;
        double credit;
    };
    // The credit is rounded to cents even where no bonus applies, so 0.125 becomes 0.13. In the
    // overlap row 300 lies in both intervals and the first gives 315, where the second would give
    // 360. In the tie row 150 is above two equal upper bounds, and 5 percent from the first makes
    // 157.5.
    const Case cases[] = {
        {mode(Bonus::Interval), kIntervals, 300, 315},
        {mode(Bonus::Interval), kIntervals, 500, 550},      // on a bound: that interval
        {mode(Bonus::Interval), kIntervals, 6000, 6900},    // above all: the largest upper bound
        {mode(Bonus::Interval), kIntervals, 50, 50},        // below the first interval
        {mode(Bonus::Interval), kIntervals, 499.5, 499.5},  // in a gap
        {mode(Bonus::Interval), {}, 300, 300},
        {mode(Bonus::Interval), {{0, 1000, 5}, {200, 400, 20}}, 300, 315},  // overlap: first row
        {mode(Bonus::Interval), {{0, 100, 5}, {0, 100, 20}}, 150, 157.5},   // tie: first row
        {mode(Bonus::Ratio, 8), kIntervals, 123.45, 133.33},                // Round2(133.326)
        {mode(Bonus::None), kIntervals, 300, 300},
        {mode(Bonus::None), kIntervals, 0.125, 0.13},
        // The two bonuses are worked in their own order: ratio / 100 × paid against
        // bili × paid / 100, which part a half cent differently.
        {mode(Bonus::Interval), {{0, 100, 10}}, 21.15, 23.26},
        {mode(Bonus::Ratio, 10), {}, 21.15, 23.27},
    };
    // EXPECT_EQ compares doubles exactly, without a tolerance. A reordered multiplication in
    // czkCredit would therefore show up as a cent in the two 21.15 rows.
    for (const Case& c : cases)
        EXPECT_EQ(recharge::czkCredit(c.scheme, c.intervals, c.paid), c.credit)
            << int(c.scheme.mode) << " " << c.paid;
}

TEST(RechargeRules, StoredValueSchemeLabels) {
    Settings s;
    // This name is present in XffxList but not in CzfxList, and the table expects it to give no
    // bonus at recharge, with the same labels as an empty name.
    s.XffxList = {{"满百返五", 100, 5}};
    s.CzfxList = {{"送一成", 10}};
    struct Case {
        QString fangshi;
        bool qujian;
        Bonus mode;
        double bili;
        QString famc, sm;
    };
    const Case cases[] = {
        {"*qujian*", true, Bonus::Interval, 0, "充值时按照金额区间返现",
         "将按照设置的充值金额区间分段进行对应比例返现"},
        {"*qujian*", false, Bonus::None, 0, "充值时按照金额区间返现",
         "充值时按照金额区间返现优惠方式已被系统禁用"},
        {"送一成", true, Bonus::Ratio, 10, "送一成", "充值返现比例10%"},
        {"满百返五", true, Bonus::None, 0, "无优惠或非充值时优惠",
         "当前会员无优惠或者不是针对充值时优惠的"},
        {"", true, Bonus::None, 0, "无优惠或非充值时优惠",
         "当前会员无优惠或者不是针对充值时优惠的"},
    };
    for (const Case& c : cases) {
        // The switch decides only the "*qujian*" case: off, it keeps the scheme's name but drops
        // the mode to None and changes the explanation. The other names run with it on, which
        // shows that it does not turn them into interval schemes.
        s.ChQjfx = c.qujian;
        const recharge::CzkScheme got = recharge::czkScheme(c.fangshi, s);
        EXPECT_EQ(got.mode, c.mode) << c.fangshi.toStdString();
        EXPECT_EQ(got.bili, c.bili);
        EXPECT_EQ(got.famc, c.famc);
        EXPECT_EQ(got.sm, c.sm);
    }
}

// An override answer is any number, a negative one a correction; text that is not a number, or a
// number beyond any amount, is refused.
TEST(RechargeRules, OverridesTakeAnyNumberNegativesAsCorrections) {
    // One text is read in two ways. As a credit it is rounded to cents, as uses it loses its
    // fraction: "99.995" gives 100.0 and 99. An empty optional stands for a refused answer, which
    // differs from an accepted 0.
    struct Case {
        const char* answer;
        std::optional<double> credit;
        std::optional<qint64> uses;
        // True for a refused answer as well as for the mark. "-1.5" is caught too, since it
        // truncates to -1 use, although its credit stays -1.5.
        bool notMultiple;
    } cases[] = {
        {"120", 120.0, 120, false},
        {"99.995", 100.0, 99, false},
        {"12.9", 12.9, 12, false},
        {"0", 0.0, 0, false},
        {"-5", -5.0, -5, false},
        {"-25.556", -25.56, -25, false},  // cents; whole uses toward zero
        {"-0.5", -0.5, 0, false},
        {"-1", -1.0, -1, true},  // the not-a-multiple mark, as the amount box leaves it
        {"-1.5", -1.5, -1, true},
        {"+3", 3.0, 3, false},
        {"abc", std::nullopt, std::nullopt, true},
        {"12abc", std::nullopt, std::nullopt, true},
        {"12元", std::nullopt, std::nullopt, true},
        {"1.2.3", std::nullopt, std::nullopt, true},
        {"--5", std::nullopt, std::nullopt, true},
        {"-", std::nullopt, std::nullopt, true},
        {"9999999999999", std::nullopt, std::nullopt, true},
        {"-9999999999999", std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(recharge::czkOverride(c.answer), c.credit);
        EXPECT_EQ(recharge::jckOverride(c.answer), c.uses);
        EXPECT_EQ(recharge::notMultiple(recharge::jckOverride(c.answer)), c.notMultiple);
    }
    // 250 is two and a half blocks of 100, so jckUses gives no value and that counts as not a
    // multiple. Nothing paid is zero whole blocks, a proper value of 0 uses.
    EXPECT_TRUE(recharge::notMultiple(recharge::jckUses(250, 100, 10)));
    EXPECT_FALSE(recharge::notMultiple(recharge::jckUses(0, 100, 10)));
}

TEST(RechargeRules, UsesAreWholeBlocksCountedInCents) {
    struct Case {
        // The amount paid must be a whole number of blocks of yuan, and each block buys cishu
        // uses: 300 / 100 = 3 blocks, times 10 is 30 uses. 0.3 / 0.125 is 2.4 blocks and gives no
        // value. In the last row the product is about 2.1e23, far beyond a qint64, so the result
        // is held at a fixed ceiling instead of overflowing.
        double paid, yuan;
        qint64 cishu;
        std::optional<qint64> uses;
    };
    const Case cases[] = {
        {300, 100, 10, 30},
        {250, 100, 10, std::nullopt},
        {0, 100, 10, 0},
        {1.5, 0.5, 1, 3},
        {0.3, 0.1, 1, 3},  // 0.3 / 0.1 is 2.9999999999999996 in binary
        {0.7, 0.1, 2, 14},
        {0.35, 0.1, 1, std::nullopt},
        {0.25, 0.125, 2, 4},  // a price below the cent still divides
        {0.3, 0.125, 2, std::nullopt},
        {999999999999, 0.01, 2147483647, 4000000000000000000},  // capped, refused by the write
    };
    for (const Case& c : cases)
        EXPECT_EQ(recharge::jckUses(c.paid, c.yuan, c.cishu), c.uses) << c.paid << "/" << c.yuan;
    // The price goes into the hint in its short form, 0.5 and not 0.50.
    EXPECT_EQ(recharge::jckMultipleHint(0.5), QString("充值金额必须是0.5元的倍数"));
}

TEST(RechargeRules, CountCardSchemeLabels) {
    Settings s;
    // Two rows share a name and the first one wins, so the lookup below finds 100 yuan for 10 uses
    // and not 50 for 1.
    s.lvJck = {{"洗车", 100, 10}, {"洗车", 50, 1}};
    const auto none = recharge::jckSetup("", s);
    EXPECT_FALSE(none.hasScheme);
    EXPECT_EQ(none.famc, QString("没有指定计次卡充值方案"));
    EXPECT_EQ(none.sm, QString("当前会员没有指定计次卡充值方案，无法进行充值！"));
    const auto found = recharge::jckSetup("洗车", s);
    EXPECT_TRUE(found.hasScheme);
    EXPECT_EQ(found.sm, QString("充值100元可消费10次"));
    EXPECT_EQ(found.yuan, 100);
    EXPECT_EQ(found.cishu, 10);
    // hasScheme tells only that the member has a scheme name, not that the name was found. For an
    // unknown name it stays true while the explanation is empty and the price is 0, so a caller
    // that needs a price has to look at yuan as well.
    const auto unknown = recharge::jckSetup("洗衣", s);
    EXPECT_TRUE(unknown.hasScheme);
    EXPECT_EQ(unknown.famc, QString("洗衣"));
    EXPECT_EQ(unknown.sm, QString());
    EXPECT_EQ(unknown.yuan, 0);
}

TEST(RechargeRules, StoredValuePlan) {
    // Points on, one point for 10 yuan, referrer on, one referrer point for 3 points. A credit of
    // 95 earns 95 / 10 = 9 points, taking 7 to 16, and the referrer gets 9 / 3 = 3.
    const recharge::PointRules on{true, 10, true, 3};
    struct Case {
        // Balance, uses left, points, referrer. The uses are optional and left empty here, which
        // does not stop a stored-value plan.
        recharge::MemberAsRead m;
        double credit;
        recharge::PointRules r;
        Stop stop;
        qint64 points, scr;
        // Depends on there being a referrer, on the referrer rule being on and on its divisor not
        // being 0, but not on points being earned: with the points rule off it is still true, with
        // a gain of 0. Count cards differ, as their own table shows.
        bool toReferrer;
        qint64 gain;
    };
    const Case cases[] = {
        {{50, {}, 7, "R"}, 95, on, Stop::None, 9, 16, true, 3},
        {{50, {}, 7, "R"}, 25, on, Stop::None, 2, 9, true, 0},  // the referrer's row is still saved
        {{50, {}, 7, ""}, 95, on, Stop::None, 9, 16, false, 0},
        {{50, {}, 7, "R"}, 95, {true, 0, true, 3}, Stop::None, 0, 7, true, 0},
        {{50, {}, 7, "R"}, 95, {false, 10, true, 3}, Stop::None, 0, 7, true, 0},
        {{50, {}, 7, "R"}, 95, {true, 10, false, 3}, Stop::None, 9, 16, false, 0},
        {{50, {}, 7, "R"}, 95, {true, 10, true, 0}, Stop::None, 9, 16, false, 0},
        {{50, {}, num::kMax32, "R"}, 95, on, Stop::Points, 9, 0, false, 0},
        {{999999999999, {}, 7, "R"}, 5, on, Stop::Amount, 0, 0, false, 0},
        // Corrections: the balance, the points and the referrer's share go down, each truncated
        // toward zero; down to a balance of 0 and no further. Points may go below zero.
        {{50, {}, 7, "R"}, -25, on, Stop::None, -2, 5, true, 0},
        {{50, {}, 7, "R"}, -50, on, Stop::None, -5, 2, true, -1},
        {{50, {}, 3, "R"}, -39.99, on, Stop::None, -3, 0, true, -1},
        {{50, {}, 1, "R"}, -50, on, Stop::None, -5, -4, true, -1},
        {{50, {}, 7, "R"}, -50.01, on, Stop::Balance, 0, 0, false, 0},
        {{0, {}, 7, "R"}, -0.01, on, Stop::Balance, 0, 0, false, 0},
        {{0.1 + 0.2, {}, 7, ""}, -0.3, on, Stop::None, 0, 7, false, 0},  // 0.3 as it shows
    };
    for (const Case& c : cases) {
        const recharge::Plan p = recharge::planCzk(c.m, c.credit, c.r);
        EXPECT_EQ(p.stop, c.stop) << c.m.bal << " + " << c.credit;
        // A stopped plan is not compared further, so the figures in those rows, such as the 9
        // beside Stop::Points, are fillers.
        if (p.stop != Stop::None) continue;
        EXPECT_EQ(p.bal, Round2(c.m.bal + c.credit));
        EXPECT_EQ(p.points, c.points) << c.credit;
        EXPECT_EQ(p.scr, c.scr);
        EXPECT_EQ(p.toReferrer, c.toReferrer);
        EXPECT_EQ(p.referrerGain, c.gain);
    }
}

// The balance after a recharge is kept in cents, as it is stored and shown, whatever the sum
// comes to in binary; a correction may take it down to exactly 0 and not a cent further.
TEST(RechargeRules, StoredValueBalanceIsKeptInCents) {
    const recharge::PointRules none{};
    struct Case {
        const char* what;
        // Some balances are written as expressions to carry binary error. 10 - 9.99 is slightly
        // less than 0.01, so taking a cent from it gives a tiny negative number; the plan must
        // still accept that and come to 0. Testing the sign of the raw sum would stop it with
        // Stop::Balance.
        double bal, credit;
        Stop stop;
        double after;
        const char* shown;
    } cases[] = {
        {"a correction that leaves a cent", 10, -9.99, Stop::None, 0.01, "0.01"},
        {"0.1 + 0.2 corrected by 0.3", 0.1 + 0.2, -0.3, Stop::None, 0, "0"},
        {"a correction down to exactly 0", 50, -50, Stop::None, 0, "0"},
        {"a correction down to 0 from cents", 0.07, -0.07, Stop::None, 0, "0"},
        {"0.2 onto 0.1", 0.1, 0.2, Stop::None, 0.3, "0.3"},
        {"a credit onto a balance stored beyond cents", 10 - 9.99, 5, Stop::None, 5.01, "5.01"},
        {"a balance stored beyond cents corrected to 0", 10 - 9.99, -0.01, Stop::None, 0, "0"},
        {"the largest balances stay exact", 999999999.99, 0.01, Stop::None, 1e9, "1000000000"},
        {"a cent below zero", 0, -0.01, Stop::Balance, 0, ""},
        {"a cent more than the balance", 10, -10.01, Stop::Balance, 0, ""},
        {"a cent more than 0.1 + 0.2", 0.1 + 0.2, -0.31, Stop::Balance, 0, ""},
    };
    for (const Case& c : cases) {
        const recharge::Plan p = recharge::planCzk({c.bal, {}, 0, ""}, c.credit, none);
        EXPECT_EQ(p.stop, c.stop) << c.what;
        if (p.stop != Stop::None) continue;
        EXPECT_EQ(p.bal, c.after) << c.what;
        // The text is checked apart from the number because EXPECT_EQ takes -0.0 and 0 as equal,
        // and because 1e9 has to appear in full digits without an exponent.
        EXPECT_EQ(num::fmt(p.bal), QString(c.shown)) << c.what;
    }
}

// Only "points at recharge" earns at a top-up: a shop whose stored-value cards earn at
// consumption, or not at all, credits no points and gives the referrer none.
TEST(RechargeRules, StoredValueRechargeEarnsUnderPointsAtRechargeOnly) {
    struct Case {
        const char* what;
        CzkJf option;
        qint64 points;
    } cases[] = {
        {"no points", CzkJf::None, 0},
        {"points at recharge", CzkJf::AtRecharge, 9},
        {"points at consumption", CzkJf::AtConsumption, 0},
        {"no option chosen", CzkJf::Unset, 0},
    };
    for (const Case& c : cases) {
        Settings s;
        // The amounts and the referrer rule are filled in for every case, so the option alone
        // decides whether points arise. Both amounts are text that czkPointRules has to turn into
        // numbers.
        s.OpCzk = c.option;
        s.txtYuan = "10";
        s.chMberjf = true;
        s.txtMberjf = "3";
        const recharge::Plan p =
            recharge::planCzk({50, {}, 7, "R"}, 95, recharge::czkPointRules(s));
        EXPECT_EQ(p.points, c.points) << c.what;
        EXPECT_EQ(p.scr, 7 + c.points) << c.what;
        // Integer division, as in the plan: 9 points give the referrer 3, and 0 give 0.
        EXPECT_EQ(p.referrerGain, c.points / 3) << c.what;
    }
}

TEST(RechargeRules, CountCardPlanEarnsByTheAmountPaid) {
    // The referrer's divisor is 5 here: 95 paid earns 9 points and 9 / 5 = 1 for the referrer,
    // while 30 paid earns 3 points and 3 / 5 = 0.
    const recharge::PointRules on{true, 10, true, 5};
    struct Case {
        recharge::MemberAsRead m;
        qint64 uses;
        double paid;
        recharge::PointRules r;
        Stop stop;
        qint64 cishu, points;
        // Needs points to have been earned, unlike the stored-value plan. With 30 paid it is true
        // although the gain rounds down to 0; with nothing paid it is false.
        bool toReferrer;
        qint64 gain;
    };
    // A member whose uses are empty is stopped with NoUses, while one with 0 uses left counts as
    // having a card and is stopped only when a correction would go below none. The new total must
    // also fit in 32 bits, so adding 2 to kMax32 - 1 stops with Stop::Uses.
    const Case cases[] = {
        {{0, 4, 0, "R"}, 2, 95, on, Stop::None, 6, 9, true, 1},
        {{0, 4, 0, "R"}, 2, 30, on, Stop::None, 6, 3, true, 0},
        {{0, 4, 0, "R"}, 0, 0, on, Stop::None, 4, 0, false, 0},  // no points: referrer untouched
        {{0, 4, 0, "R"}, 2, 95, {true, 0, true, 5}, Stop::None, 6, 0, false, 0},
        {{0, 4, 0, "R"}, 2, 95, {false, 10, true, 5}, Stop::None, 6, 0, false, 0},
        {{0, {}, 0, "R"}, 2, 95, on, Stop::NoUses, 0, 0, false, 0},
        {{0, num::kMax32 - 1, 0, ""}, 2, 0, on, Stop::Uses, 0, 0, false, 0},
        {{0, 4, 0, ""}, qint64(1) << 31, 0, on, Stop::Uses, 0, 0, false, 0},
        {{0, 4, num::kMax32, ""}, 2, 95, on, Stop::Points, 0, 0, false, 0},
        // Corrections take uses away, down to none and no further; the amount paid still earns.
        {{0, 4, 0, "R"}, -3, 0, on, Stop::None, 1, 0, false, 0},
        {{0, 4, 0, "R"}, -4, 95, on, Stop::None, 0, 9, true, 1},
        {{0, 4, 0, "R"}, -5, 0, on, Stop::Remaining, 0, 0, false, 0},
        {{0, 0, 0, "R"}, -1, 0, on, Stop::Remaining, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        const recharge::Plan p = recharge::planJck(c.m, c.uses, c.paid, c.r);
        EXPECT_EQ(p.stop, c.stop) << c.uses << " " << c.paid;
        if (p.stop != Stop::None) continue;
        EXPECT_EQ(p.cishu, c.cishu);
        EXPECT_EQ(p.points, c.points);
        EXPECT_EQ(p.scr, c.m.scr + c.points);
        EXPECT_EQ(p.toReferrer, c.toReferrer);
        EXPECT_EQ(p.referrerGain, c.gain);
    }
}

}  // namespace
