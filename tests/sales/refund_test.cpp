/*
 * Runs planRefund over tables of cases without a database: what a record took and what the member
 * holds go in, and the new holdings or a refusal text come out. The record's kind picks the rule,
 * even when the card has changed its kind since. An empty balance or count in the result means
 * that the plan sets no new value for it. The second test walks the borders of the 32-bit range.
 */
#include <gtest/gtest.h>

#include "platform/numbers.h"
#include "sales/refund.h"

namespace {

using sale::Holding;
using sale::RecordTaken;

constexpr std::optional<double> kNull = std::nullopt;

// The record's own kind decides; a stored-value record gives back what the balance paid.
TEST(Refund, GivesBackWhatTheRecordTookByItsOwnKind) {
    // Reads across as the record (kind, amount, points, card part), the holdings before, and the
    // points, balance and uses after. A stored-value record with 5 points and a card part of 50
    // turns 20 points and a balance of 10 into 15 and 60, whatever its amount.
    struct Case {
        const char* what;
        RecordTaken r;
        Holding m;
        qint64 scr;
        std::optional<double> bal;
        // Uses come out whole: 1 held and 2.9999999 given back make 4.
        std::optional<qint64> cishu;
    } cases[] = {
        {"points record", {CardKind::Jfk, 25, 12, 0}, {100, kNull, kNull}, 88, kNull, std::nullopt},
        {"points already spent",
         {CardKind::Jfk, 25, 12, 0},
         {5, kNull, kNull},
         -7,
         kNull,
         std::nullopt},
        // A card turned into a stored-value card since: the balance was never paid from.
        {"points record, card now stored value",
         {CardKind::Jfk, 25, 12, 0.0},
         {100, 40.0, kNull},
         88,
         kNull,
         std::nullopt},
        {"stored value, part paid in cash",
         {CardKind::Czk, 80.3, 5, 50.0},
         {20, 10.0, kNull},
         15,
         60.0,
         std::nullopt},
        {"stored value, all in cash",
         {CardKind::Czk, 80.3, 5, 0.0},
         {20, 10.0, kNull},
         15,
         10.0,
         std::nullopt},
        {"stored value, no balance yet",
         {CardKind::Czk, 30, 0, 30.0},
         {0, kNull, kNull},
         0,
         30.0,
         std::nullopt},
        {"stored value, kept in cents",
         {CardKind::Czk, 0.2, 0, 0.2},
         {0, 0.1, kNull},
         0,
         0.3,
         std::nullopt},
        // Count-card records give back their uses, whole, and never touch the points.
        {"count card", {CardKind::Jck, 3, 4, 0}, {50, kNull, 5}, 50, kNull, 8},
        {"count card, uses read back whole",
         {CardKind::Jck, 2.9999999, 0, 0},
         {0, kNull, 1},
         0,
         kNull,
         4},
        {"count card, no uses yet",
         {CardKind::Jck, 3, 0, 0},
         {0, kNull, std::nullopt},
         0,
         kNull,
         3},
        {"unknown kind counts as a count card", {kindOf(7), 2, 0, 0}, {9, 5.0, 1}, 9, kNull, 3},
    };
    for (const Case& c : cases) {
        const sale::RefundPlan p = sale::planRefund(c.r, c.m);
        EXPECT_TRUE(p.refusal.isEmpty()) << c.what;
        EXPECT_EQ(p.after.scr, c.scr) << c.what;
        EXPECT_EQ(p.after.bal, c.bal) << c.what;  // exact: Round2 keeps the cents
        EXPECT_EQ(p.after.cishu, c.cishu) << c.what;
    }
}

TEST(Refund, RefusesWhatItsColumnsCannotHold) {
    const QString refusal = "积分或次数超出允许的数值，无法删除此消费记录。";
    // The borders themselves are allowed: kMin32 + 1 less 1 point is kMin32 and passes, while 2
    // points fall below it; kMax32 - 3 takes 3 uses but not 4. The amount 1e300 must be caught
    // before a conversion to an integer, which is undefined for such a value.
    struct Case {
        RecordTaken r;
        Holding m;
        bool refused;
    } cases[] = {
        {{CardKind::Jfk, 1, 1, 0}, {num::kMin32 + 1, kNull, kNull}, false},
        {{CardKind::Jfk, 1, 2, 0}, {num::kMin32 + 1, kNull, kNull}, true},
        {{CardKind::Czk, 1, 2, 1.0}, {num::kMin32 + 1, 0.0, kNull}, true},
        {{CardKind::Jck, 3, 0, 0}, {0, kNull, num::kMax32 - 3}, false},
        {{CardKind::Jck, 4, 0, 0}, {0, kNull, num::kMax32 - 3}, true},
        {{CardKind::Jck, 1e300, 0, 0}, {0, kNull, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sale::planRefund(c.r, c.m).refusal, c.refused ? refusal : QString())
            << storedKind(c.r.contp) << " " << c.r.xiaofei << " " << c.m.scr;
}

}  // namespace
