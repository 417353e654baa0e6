/*
 * Pins down the text checks behind the settings rule dialogs, without opening a window. The texts
 * of the boxes go in as strings, and what comes back is either nothing, meaning accepted, or a
 * Refusal with the message to show and the index of the box to blame. Two parsers, one for
 * decimals and one for 32-bit whole numbers, are tested first; the later tables show the same
 * limits surfacing through the per-dialog checks. The tables also fix the order of the checks, so
 * a row with two faults must report the earlier one.
 */
#include <gtest/gtest.h>

#include "settings/rulechecks.h"

namespace {

using rules::Refusal;

// Shared by several tables. A row that expects it gives no box number, so Refusal's default box is
// part of what is compared.
const QString kIncomplete = "请填写完整！";
const QString kLevelRange = "积分范围请填写0到2147483647之间的整数！";

// Renders a result for failure messages: the text and box of a refusal, or "accepted" when the
// optional is empty.
std::string show(const rules::Check& c) {
    return c ? (c->text + " @" + QString::number(c->box)).toStdString() : "accepted";
}

// The parsers return an optional, so 0 is a valid result and differs from a refusal. Outer blanks
// are dropped, but signs, exponents, units and full-width digits are refused.
TEST(RuleChecks, OneNumberInRange) {
    EXPECT_EQ(rules::number("9.5"), 9.5);
    EXPECT_EQ(rules::number(" 12.50 "), 12.5);
    EXPECT_EQ(rules::number("0"), 0.0);
    EXPECT_EQ(rules::number("5."), 5.0);
    EXPECT_EQ(rules::number("."), 0.0);  // a lone point reads as 0
    for (const char* bad : {"9.5.5", "", "  ", "5元", "-3", "1e5", "10%", "１０"})
        EXPECT_FALSE(rules::number(bad)) << bad;
    // 400 nines exceed the largest double, about 1.8e308, so the text is refused although it holds
    // nothing but digits.
    EXPECT_FALSE(rules::number(QString(400, u'9')));  // beyond a double

    // The upper limit itself is accepted and one more is refused. Leading zeros are harmless, but
    // "1.0" fails even though its value is whole.
    EXPECT_EQ(rules::whole32("2147483647"), 2147483647);
    EXPECT_EQ(rules::whole32("007"), 7);
    for (const char* bad : {"2147483648", "99999999999999999999", "1.0", "12a", ""})
        EXPECT_FALSE(rules::whole32(bad)) << bad;
}

TEST(RuleChecks, Levels) {
    // The names already listed. "银卡" is refused when adding and accepted when editing, because an
    // edited level finds its own name here.
    const QStringList names = {"无卡用户", "银卡", "vip"};
    struct Case {
        bool adding;
        QString name, from, to, rate;
        rules::Check want;
    } cases[] = {
        {true, "金卡", "500", "999", "90", std::nullopt},
        {true, "   ", "0", "0", "100", std::nullopt},  // blanks are a name
        {true, "", "500", "999", "90", Refusal{kIncomplete}},
        {true, "金卡", "", "999", "90", Refusal{kIncomplete}},
        {true, "金卡", "500", "999", "", Refusal{kIncomplete}},
        {true, "银卡", "500", "999", "90", Refusal{"等级名称重复！", 0}},
        {true, "无卡用户", "0", "0", "100", Refusal{"等级名称重复！", 0}},
        {true, "银卡 ", "1", "2", "90", std::nullopt},      // exact text
        {true, "VIP", "1", "2", "90", std::nullopt},        // "vip" is listed: letter case counts
        {false, "银卡", "500", "100", "90", std::nullopt},  // editing keeps its own name
        {true, "金卡", "2147483648", "999", "90", Refusal{kLevelRange, 1}},
        {true, "金卡", "500", "1.5", "90", Refusal{kLevelRange, 2}},
        {true, "金卡", "500", "999", "9.5.5", Refusal{"折扣率请填写一个数字！", 3}},
        // The name is looked at before the numbers.
        {true, "银卡", "500", "999", "9.5.5", Refusal{"等级名称重复！", 0}},
    };
    // The check is run a second time just to print its result; the inputs are unchanged, so both
    // runs see the same case.
    for (const Case& c : cases)
        EXPECT_EQ(rules::checkLevel(c.adding, c.name, c.from, c.to, c.rate, names), c.want)
            << c.name.toStdString() << " " << c.rate.toStdString() << " -> "
            << show(rules::checkLevel(c.adding, c.name, c.from, c.to, c.rate, names));
}

TEST(RuleChecks, IntervalsGiftsAndCountCards) {
    // The results are computed while the table is built, so three different checks can share one
    // loop. An interval whose lower bound exceeds its upper one, such as 1000 to 500, is accepted.
    // A ratio of blanks counts as filled in and then fails as a number, while a gift id or name of
    // blanks counts as missing. The last argument of checkGift is the row being edited, or -1 when
    // adding: with row 0 holding G1, keeping G1 passes, but taking G2 from row 1 is refused.
    const QString amount = "充值金额请填写一个数字！";
    struct Case {
        rules::Check got, want;
    } cases[] = {
        {rules::checkInterval("1000", "500", "10"), std::nullopt},
        {rules::checkInterval("0", "100", " 2.5 "), std::nullopt},
        {rules::checkInterval("", "100", "2"), Refusal{kIncomplete}},
        {rules::checkInterval("1", "100", ""), Refusal{kIncomplete}},
        {rules::checkInterval("1..", "100", "2"), Refusal{amount, 0}},
        {rules::checkInterval("1", ".", "2"), std::nullopt},  // "." reads as 0
        {rules::checkInterval("1", "1.0.0", "2"), Refusal{amount, 1}},
        {rules::checkInterval("1", "100", "10%"), Refusal{"返现比例请填写一个数字！", 2}},
        {rules::checkInterval("1", "100", "   "), Refusal{"返现比例请填写一个数字！", 2}},

        {rules::checkGift("G2", "杯", "0", "0", {"G1"}, -1), std::nullopt},
        {rules::checkGift(" G1", "杯", "1", "1", {"G1"}, -1), std::nullopt},
        {rules::checkGift("  ", "杯", "1", "1", {"G1"}, -1), Refusal{kIncomplete}},
        {rules::checkGift("G2", " ", "1", "1", {"G1"}, -1), Refusal{kIncomplete}},
        {rules::checkGift("G2", "杯", "", "1", {"G1"}, -1), Refusal{kIncomplete}},
        {rules::checkGift("G2", "杯", "1", "", {"G1"}, -1), Refusal{kIncomplete}},
        {rules::checkGift("G1", "杯", "1", "1", {"G1", "G2"}, -1),
         Refusal{"编号重复，请重新填写！", 0}},
        {rules::checkGift("G1", "杯", "1", "1", {"G1", "G2"}, 0), std::nullopt},
        {rules::checkGift("G2", "杯", "1", "1", {"G1", "G2"}, 0),
         Refusal{"编号重复，请重新填写！", 0}},
        {rules::checkGift("G3", "杯", "2147483648", "1", {}, -1),
         Refusal{"所需积分请填写0到2147483647之间的整数！", 2}},
        {rules::checkGift("G3", "杯", "1", "99999999999", {}, -1),
         Refusal{"库存数请填写0到2147483647之间的整数！", 3}},

        {rules::checkJck(true, "洗车", "0", "0", {"剪发"}), std::nullopt},
        {rules::checkJck(true, "", "10", "1", {}), Refusal{kIncomplete}},
        {rules::checkJck(true, "洗车", "", "1", {}), Refusal{kIncomplete}},
        {rules::checkJck(true, "洗车", "10", "", {}), Refusal{kIncomplete}},
        {rules::checkJck(true, "剪发", "10", "1", {"剪发"}), Refusal{"方案名称重复！", 0}},
        {rules::checkJck(false, "剪发", "10", "1", {"剪发"}), std::nullopt},
        {rules::checkJck(true, "洗车", ".", "1", {}), std::nullopt},  // stored as 0
        {rules::checkJck(true, "洗车", "1.0.0", "1", {}), Refusal{amount, 1}},
        {rules::checkJck(true, "洗车", "10", "2147483648", {}),
         Refusal{"可消费次数请填写0到2147483647之间的整数！", 2}},
    };
    // The inputs are gone by now, so the index is what leads back to the failing row.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i << ": " << show(cases[i].got);
}

TEST(RuleChecks, StoredValueSchemes) {
    // One existing scheme of each kind, passed as a single list so that a clash across kinds can
    // be tested.
    const QStringList names = {"满100返5", "充值送2%"};
    struct Case {
        bool adding, consumption;
        QString name, yuan1, yuan2, bl;
        rules::Check want;
    } cases[] = {
        {true, true, "满200返10", "200", "10", "", std::nullopt},
        {true, false, "充值送3%", "", "", "3", std::nullopt},
        {true, true, "零", "0", "0", "", std::nullopt},  // a step of 0 stays accepted
        {true, true, "", "200", "10", "", Refusal{kIncomplete}},
        {true, true, "满200返10", "", "10", "", Refusal{kIncomplete}},
        {true, true, "满200返10", "200", "", "", Refusal{kIncomplete}},
        {true, false, "充值送3%", "1", "1", "", Refusal{kIncomplete}},
        // Names are one namespace over both kinds.
        {true, false, "满100返5", "", "", "3", Refusal{"优惠名称重复！", 0}},
        {true, true, "满100返5 ", "1", "1", "", std::nullopt},
        {false, true, "满100返5", "100", "6", "", std::nullopt},
        {true, true, "满200返10", "2.0.0", "10", "", Refusal{"累计消费金额请填写一个数字！", 1}},
        {true, true, "满200返10", "200", ".", "", std::nullopt},  // no cashback: 0
        {true, true, "满200返10", "200", "1.0.0", "", Refusal{"返现金额请填写一个数字！", 2}},
        {true, false, "充值送3%", "", "", "3.3.3", Refusal{"返现比例请填写一个数字！", 3}},
        // Only the boxes of the chosen kind count.
        {true, false, "充值送3%", "x", "y", "3", std::nullopt},
    };
    for (const Case& c : cases) {
        // The box numbers follow the argument order: 0 for the name, 1 and 2 for the consumption
        // amounts, 3 for the recharge ratio. With consumption false, "x" and "y" in the amounts
        // are ignored, and an empty ratio is incomplete even when both amounts are filled.
        const rules::Check got =
            rules::checkCzfa(c.adding, c.consumption, c.name, c.yuan1, c.yuan2, c.bl, names);
        EXPECT_EQ(got, c.want) << c.name.toStdString() << " -> " << show(got);
    }
}

TEST(RuleChecks, CandidateAmounts) {
    // The existing candidates are whole list entries, not bare amounts. "10" is a duplicate
    // because its entry text would equal the first one; "5" is refused for equalling the main rate
    // instead.
    const QStringList items = {"10元获得1积分", "2.5元获得1积分"};
    const QString exists = "该金额已经存在，请重新填写！";
    struct Case {
        QString yuan, mainRate;
        rules::Check want;
    } cases[] = {
        {"3", "5", std::nullopt},
        {"5.0", "5", std::nullopt},  // compared as text
        {"", "5", Refusal{"请填写金额！"}},
        {"5", "5", Refusal{exists, 0}},
        {"10", "5", Refusal{exists, 0}},
        {"2.5", "", Refusal{exists, 0}},
        {"1.2.3", "5", Refusal{"金额请填写一个数字！", 0}},
        {".", "5", Refusal{"每获得1积分需要的消费金额不能为0元！", 0}},
        {"0", "5", Refusal{"每获得1积分需要的消费金额不能为0元！", 0}},
        {"0.00", "5", Refusal{"每获得1积分需要的消费金额不能为0元！", 0}},
    };
    for (const Case& c : cases) {
        // Zero is refused here, unlike in the other amount checks, so a lone point, which reads as
        // 0, gets the zero message and not the not-a-number one.
        const rules::Check got = rules::checkMore(c.yuan, c.mainRate, items);
        EXPECT_EQ(got, c.want) << c.yuan.toStdString() << " -> " << show(got);
    }
    // The amount goes into the entry unchanged. Normalising "05" to "5" here would change which
    // amounts count as duplicates.
    EXPECT_EQ(rules::moreItem("05"), QString("05元获得1积分"));
}

}  // namespace
