#include <gtest/gtest.h>

#include <map>

#include "core/shared.h"
#include "platform/numbers.h"
#include "sales/conreceipt.h"
#include "sales/salerules.h"

namespace {

using sale::kNoLevel;
using sale::kNoMember;

TEST(SaleDiscount, MemberFactorByCardAndLevel) {
    const std::vector<MemberLevel> two = {
        {"无卡用户", 0, 0, 100}, {"普通", 0, 999, 95}, {"银卡", 1000, 1999, 90}};
    const std::vector<MemberLevel> gapped = {{"普通", 100, 999, 95}, {"银卡", 1500, 1999, 90}};
    const std::vector<MemberLevel> builtInOnly = {{"无卡用户", 0, 0, 100}};
    const std::vector<MemberLevel> zeroRate = {{"免单", 0, 999, 0}};
    struct Case {
        const char* id;
        std::optional<sale::MemberFacts> m;
        CzkJf czkjf;
        const std::vector<MemberLevel>* levels;
        float f;
        const char* caption;
    } cases[] = {
        {"1", sale::MemberFacts{CardKind::Jfk, 1500}, CzkJf::None, &two, 0.9f, "当前会员折扣：90%"},
        {"1", sale::MemberFacts{CardKind::Jfk, 5000}, CzkJf::None, &two, 0.9f, "当前会员折扣：90%"},
        {"1", sale::MemberFacts{CardKind::Jfk, 500}, CzkJf::None, &two, 0.95f, "当前会员折扣：95%"},
        {"1", sale::MemberFacts{CardKind::Jfk, 500}, CzkJf::None, &zeroRate, 0.0f,
         "当前会员折扣：0%"},
        {"1", sale::MemberFacts{CardKind::Jfk, 50}, CzkJf::None, &gapped, kNoLevel,
         "当前会员折扣：不在规则范围内"},
        {"1", sale::MemberFacts{CardKind::Jfk, 1200}, CzkJf::None, &gapped, kNoLevel,
         "当前会员折扣：不在规则范围内"},
        // The walk-in card pays the list price, whatever its row holds.
        {"0000", sale::MemberFacts{CardKind::Jfk, 1500}, CzkJf::None, &two, 1.0f,
         "当前会员折扣：100%"},
        {"0000", std::nullopt, CzkJf::None, &two, 1.0f, "当前会员折扣：100%"},
        // Stored-value cards that earn no points get no level discount.
        {"1", sale::MemberFacts{CardKind::Czk, 1500}, CzkJf::None, &two, 1.0f,
         "当前会员折扣：100%"},
        {"1", sale::MemberFacts{CardKind::Czk, 1500}, CzkJf::AtRecharge, &two, 0.9f,
         "当前会员折扣：90%"},
        {"1", sale::MemberFacts{CardKind::Czk, 1500}, CzkJf::AtConsumption, &two, 0.9f,
         "当前会员折扣：90%"},
        {"1", std::nullopt, CzkJf::None, &two, kNoMember, "当前会员折扣："},
        // No level with an upper bound above 0: no discount rather than a rate of 0.
        {"1", sale::MemberFacts{CardKind::Jfk, 10}, CzkJf::None, &builtInOnly, kNoLevel,
         "当前会员折扣：不在规则范围内"},
    };
    for (const Case& c : cases) {
        const float f = sale::GetMberZk(c.id, c.m, c.czkjf, *c.levels);
        EXPECT_EQ(f, c.f) << c.id << " " << (c.m ? c.m->scr : -1);
        EXPECT_EQ(sale::discountCaption(f), QString(c.caption));
    }
    EXPECT_EQ(sale::saleFactor(kNoLevel), 1.0f);
    EXPECT_EQ(sale::saleFactor(kNoMember), 1.0f);
}

TEST(SaleDiscount, GoodsLinePriceKeepsSinglePrecision) {
    struct Case {
        float f;
        double xsdj, zdzk, qty;
        const char* rate;
        double unit, total;
    } cases[] = {
        {0.95f, 10, 0, 3, "95%", 9.5, 28.5},
        {0.95f, 3.3, 0, 1, "95%", 3.13, 3.13},  // 3.3 × 0.949999988 = 3.1349999
        {0.95f, 0.5, 0, 1, "95%", 0.47, 0.47},
        {0.8f, 3.3, 90, 1, "90%", 2.97, 2.97},  // the goods' lowest discount holds
        {0.9f, 3.3, 90, 1, "90%", 2.97, 2.97},
        {0.95f, 3.3, 0, 2.5, "95%", 3.13, 7.82},  // 3.13 × 2.5 is 7.8249999… in double
        {1.0f, 3, 0, 0, "100%", 3, 0},            // an empty quantity box adds quantity 0
        {0.875f, 8, 0, 1, "87.5%", 7, 7},
    };
    for (const Case& c : cases) {
        const sale::PricedLine p = sale::priceLine(c.f, c.xsdj, c.zdzk, c.qty);
        EXPECT_EQ(sale::rateCell(p.z), QString(c.rate)) << c.xsdj;
        EXPECT_DOUBLE_EQ(p.unit, c.unit) << c.xsdj;
        EXPECT_DOUBLE_EQ(p.total, c.total) << c.xsdj;
    }
    EXPECT_EQ(num::fmt(sale::goodsTotal({0.1, 0.2, 28.5})), QString("28.8"));
    // Many lines stay in cents: twenty lines of 4.02 add up to 80.3999999999999 unrounded.
    EXPECT_EQ(sale::goodsTotal(std::vector<double>(20, 4.02)), 80.4);
    EXPECT_DOUBLE_EQ(sale::lineTotal(9.5, 2.5), 23.75);
}

// Goods of a little catalogue, looked up as the checkout does.
sale::GoodsLookup catalogue(std::map<QString, sale::GoodsFacts> rows) {
    return [rows](const QString& id) -> std::optional<sale::GoodsFacts> {
        auto it = rows.find(id);
        return it == rows.end() ? std::nullopt : std::optional(it->second);
    };
}

TEST(SaleCheckout, StockIsCheckedPerGoodsOverAllItsLines) {
    const auto goods = catalogue({{"A", {"可乐", 4, -1}}, {"B", {"薯片", 2, -1}}});
    EXPECT_EQ(sale::stockShortage({{"A", 3, 2, 6}, {"B", 1, 2, 2}, {"A", 3, 3, 9}}, goods),
              QString("商品[A|可乐]库存不足！\n"));
    EXPECT_EQ(sale::stockShortage({{"B", 1, 2, 2}, {"A", 3, 4, 12}}, goods), QString());
    EXPECT_EQ(sale::stockShortage({{"A", 3, 5, 15}, {"B", 1, 3, 3}, {"gone", 1, 99, 99}}, goods),
              QString("商品[A|可乐]库存不足！\n商品[B|薯片]库存不足！\n"));
}

TEST(SaleCheckout, PointsThresholdAndSpecialGoods) {
    const auto goods = catalogue({{"N", {"普通", 0, -1}},
                                  {"Z", {"零", 0, 0}},
                                  {"S", {"特", 0, 3}},
                                  {"X", {"大", 0, 2000000000}}});
    sale::PointsInput base;
    base.cardEarns = true;
    base.autoup = true;
    base.Y = 10;
    struct Case {
        double allcon, A, T, Y;
        std::vector<sale::Line> lines;
        qint64 P;
    } cases[] = {
        {450, 100, 500, 10, {}, 5},  // only the 50 above the threshold earns
        {450, 40, 500, 10, {}, 0},   // threshold not reached
        {600, 95, 500, 10, {}, 9},   // passed earlier: the whole amount earns
        {193.53 + 268.51, 37.96, 500, 10, {{"S", 2, 1, 2}}, 3},  // reached to the cent: S counts
        {0, 30, 0, 10, {{"S", 4, 2.5, 10}, {"N", 20, 1, 20}}, 2 + 7},
        {0, 10, 0, 10, {{"S", 4, 2.5, 10}}, 7},  // a special line alone: P = S
        {0, 95, 0, 0, {{"S", 4, 2.5, 10}}, 7},   // no yuan per point: P = S
        {0, 95, 0, 10, {{"Z", 95, 1, 95}}, 9},   // tsjf 0 counts normally
        {0, 95, 0, 10, {{"gone", 95, 1, 95}}, 9},
        {0, 2, 0, 1, {{"X", 1, 2, 2}}, 4000000000},  // beyond 32 bits, never wrapped
        {0,
         2,
         0,
         1,
         {{"X", 1, 1e300, 2}, {"X", 1, 1e300, 2}, {"X", 1, 1e300, 2}},
         4000000000000000000},  // nor beyond 64 bits
    };
    for (const Case& c : cases) {
        sale::PointsInput in = base;
        in.allcon = c.allcon;
        in.A = c.A;
        in.T = c.T;
        in.Y = c.Y;
        EXPECT_EQ(sale::salePoints(in, c.lines, goods), c.P) << c.allcon << " " << c.A;
    }
    sale::PointsInput in = base;
    in.A = 100;
    in.autoup = false;
    EXPECT_EQ(sale::salePoints(in, {{"S", 4, 2.5, 10}}, goods), 0);
    in.autoup = true;
    in.cardEarns = false;
    EXPECT_EQ(sale::salePoints(in, {{"S", 4, 2.5, 10}}, goods), 0);  // no special points either

    // Which cards earn: a points card always, a stored-value card only when it earns at a sale.
    EXPECT_TRUE(sale::cardEarns(CardKind::Jfk, CzkJf::Unset));
    EXPECT_TRUE(sale::cardEarns(CardKind::Czk, CzkJf::AtConsumption));
    for (CzkJf c : {CzkJf::Unset, CzkJf::None, CzkJf::AtRecharge})
        EXPECT_FALSE(sale::cardEarns(CardKind::Czk, c)) << static_cast<int>(c);
}

TEST(SaleCheckout, PaymentFromTheBalance) {
    auto direct = sale::directPayment(true, 100, 100);  // exactly the balance: no question
    ASSERT_TRUE(direct);
    EXPECT_DOUBLE_EQ(direct->bal, 0);
    EXPECT_DOUBLE_EQ(direct->fromCard, 100);
    EXPECT_FALSE(sale::directPayment(true, 50, 80.5));
    direct = sale::directPayment(false, 12, 80);  // a points card pays nothing from a balance
    EXPECT_DOUBLE_EQ(direct->bal, 12);
    EXPECT_DOUBLE_EQ(direct->fromCard, 0);
    EXPECT_EQ(sale::shortBalanceQuestion(50, 80.3),
              QString("储值卡余额不足，是否使用储值卡余额和现金结合付款的方式？\n"
                      "储值卡余额付款：50元\n现金付款：30.3元"));
    // The cash part is a difference of amounts in cents, shown and preset in cents.
    struct Cash {
        const char* what;
        double bal, R, cash;
    } cashCases[] = {
        {"a cent short", 9.99, 10, 0.01},
        {"0.31 due on 0.1 + 0.2", 0.1 + 0.2, 0.31, 0.01},
        {"30.3 short", 50, 80.3, 30.3},
        {"nothing on the card", 0, 12.34, 12.34},
    };
    for (const Cash& c : cashCases) EXPECT_EQ(sale::cashPart(c.bal, c.R), c.cash) << c.what;
    EXPECT_TRUE(sale::shortBalanceQuestion(9.99, 10).endsWith("现金付款：0.01元"));
    EXPECT_DOUBLE_EQ(sale::cardPart(100.1, 60.05).bal, 40.05);
    // The balance left by a direct payment is in cents: paying it back in full leaves exactly 0.
    const double left = sale::directPayment(true, 100, 8.29)->bal;
    EXPECT_EQ(left, 91.71);
    EXPECT_EQ(sale::directPayment(true, left, 91.71)->bal, 0);
    EXPECT_DOUBLE_EQ(sale::cardPart(100.1, 60.05).fromCard, 60.05);
    // A card part typed beyond cents records what left the balance.
    EXPECT_DOUBLE_EQ(sale::cardPart(100, 10.004).fromCard, 10);
    EXPECT_DOUBLE_EQ(sale::cardPart(100, 10.006).fromCard, 10.01);

    struct Case {
        double c, bal, due;
        bool allowed;
    } cases[] = {
        {60, 100, 85.5, true},  {85.5, 85.5, 85.5, true}, {100.01, 100, 200, false},
        {90, 100, 85.5, false}, {0, -5, 10, true},        {10, 9.999999999999998, 10, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sale::cardPartAllowed(c.c, c.bal, c.due), c.allowed) << c.c << " " << c.bal;
}

TEST(SaleCheckout, ChangeOfThePaymentDialog) {
    struct Case {
        int option;
        bool cardBox;
        double c, x;
        std::optional<double> z;
    } cases[] = {
        {0, false, 0, 100, 14.5},        {0, false, 0, 80, -5.5},           {0, false, 0, 0, -85.5},
        {1, true, 85.5, 0, 0},           {2, false, 60, 30, 4.5},           {2, true, 60, 30, 4.5},
        {0, true, 5, 100, std::nullopt}, {1, false, 85.5, 7, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sale::change(c.option, c.cardBox, c.c, c.x, 85.5), c.z) << c.option << c.x;
}

TEST(SaleCheckout, CashbackWalkInAndReferrer) {
    const std::vector<XffxItem> schemes = {{"满百返五", 100, 5}, {"零步", 0, 5}};
    const XffxItem* scheme = sale::cashbackScheme(true, "满百返五", schemes);
    ASSERT_NE(scheme, nullptr);
    struct Case {
        double yushu, R, balGain, yushuAfter;
    } cases[] = {{30, 80, 5, 10}, {30, 220, 10, 50}, {30, 60, 0, 90}};
    for (const Case& c : cases) {
        const sale::Settled s =
            sale::settle({7, 999, c.yushu}, 4, {200, c.R}, false, scheme, c.R, c.R);
        EXPECT_DOUBLE_EQ(s.after.bal, 200 + c.balGain) << c.R;
        EXPECT_DOUBLE_EQ(s.after.yushu, c.yushuAfter) << c.R;
        EXPECT_EQ(s.after.scr, 11);
        EXPECT_EQ(s.P, 4);
    }
    // Carried spending stays in cents: 128.45 carries 28.45, and 71.55 more reaches the step.
    sale::Settled first = sale::settle({0, 0, 0}, 0, {0, 128.45}, false, scheme, 128.45, 128.45);
    EXPECT_EQ(first.after.yushu, 28.45);
    sale::Settled second =
        sale::settle(first.after, 0, {first.after.bal, 71.55}, false, scheme, 71.55, 71.55);
    EXPECT_EQ(second.after.bal, 10);
    EXPECT_EQ(second.after.yushu, 0);
    // Three sales that reach the step exactly (added unrounded they make 99.99999999999999):
    // the cashback comes with the third.
    sale::MemberMoney m{0, 0, 0};
    for (double R : {30.61, 51.90, 17.49}) {
        EXPECT_EQ(m.bal, 0) << R;
        m = sale::settle(m, 0, {m.bal, R}, false, scheme, R, R).after;
    }
    EXPECT_EQ(m.bal, 5);
    EXPECT_EQ(m.yushu, 0);
    // The spending carried past a step is the amount as the checkout reads it, not as due: 0.085
    // after 99.96 is due as 0.09 and reaches the step, and carries Round2(100.045) - 100.
    sale::Order typed;
    typed.storedValue = true;
    typed.A = 0.085;
    typed.R = Round2(typed.A);
    typed.schemes = schemes;
    sale::MemberState card;
    card.bal = 50;
    card.yushu = 99.96;
    card.fangshi = "满百返五";
    const sale::Plan threeDecimals = sale::plan(typed, card, catalogue({}));
    EXPECT_EQ(threeDecimals.settled.after.bal, 54.91);
    EXPECT_EQ(threeDecimals.settled.after.yushu, 0.04);
    // A step with cents: 2.2 carried and 1.1 spent make three full steps of 1.1.
    const XffxItem cents{"角", 1.1, 1};
    const sale::Settled steps = sale::settle({0, 0, 2.2}, 0, {0, 1.1}, false, &cents, 1.1, 1.1);
    EXPECT_EQ(steps.after.bal, 3);
    EXPECT_EQ(steps.after.yushu, 0);

    // A step of 0 gives nothing and carries nothing.
    const sale::Settled zero = sale::settle({0, 0, 30}, 0, {200, 80}, false,
                                            sale::cashbackScheme(true, "零步", schemes), 80, 80);
    EXPECT_DOUBLE_EQ(zero.after.bal, 200);
    EXPECT_DOUBLE_EQ(zero.after.yushu, 30);
    EXPECT_EQ(sale::cashbackScheme(true, "*qujian*", schemes), nullptr);
    EXPECT_EQ(sale::cashbackScheme(true, "", schemes), nullptr);
    EXPECT_EQ(sale::cashbackScheme(true, "无此方案", schemes), nullptr);
    EXPECT_EQ(sale::cashbackScheme(false, "满百返五", schemes), nullptr);

    // The walk-in card earns nothing and keeps nothing.
    const sale::Settled walkIn = sale::settle({5, 12, 40}, 9, {12, 0}, true, scheme, 80, 80);
    EXPECT_EQ(walkIn.P, 0);
    EXPECT_EQ(walkIn.after.scr, 0);
    EXPECT_DOUBLE_EQ(walkIn.after.bal, 0);
    EXPECT_DOUBLE_EQ(walkIn.after.yushu, 0);

    EXPECT_EQ(sale::referrerPoints(true, "R1", 10, 25), 2);
    EXPECT_EQ(sale::referrerPoints(true, "R1", 10, 9), 0);
    EXPECT_EQ(sale::referrerPoints(false, "R1", 10, 25), 0);
    EXPECT_EQ(sale::referrerPoints(true, "", 10, 25), 0);
    EXPECT_EQ(sale::referrerPoints(true, "R1", 0, 25), 0);
}

TEST(SaleReceipt, BodyLinesAndPadding) {
    sale::ReceiptFacts f;
    f.pointsCard = true;
    f.P = 3;
    f.scr = 120;
    f.goods = {{"可乐", "3", "2", "6"},
               {"超长的商品名称", "3.13", "2.50", "7.83"},
               {"大件", "12345.67", "1000.125", "12345678.9"}};  // figures are never cut
    f.amount = "12.50";
    f.at = QDateTime(QDate(2024, 2, 29), QTime(9, 5, 7));
    EXPECT_EQ(sale::receiptBody(f), QStringList({
                                        "会员卡类型：积分卡",
                                        "本次获得积分：3",
                                        "总积分：120",
                                        "-----------消费详情-----------",
                                        "名称    单价     数量   总计",
                                        "可乐    3        2      6        ",
                                        "超长的商品名3.13     2.50   7.83     ",
                                        "大件    12345.67 1000.125 12345678.9 ",
                                        "------------------------------",
                                        "本次消费金额：12.50元",
                                        "本次消费时间：2024-02-29 09:05:07",
                                    }));
    f.pointsCard = false;
    f.bal = 0.1 + 0.2;
    f.goods.clear();
    EXPECT_EQ(sale::receiptBody(f),
              QStringList({"会员卡类型：储值卡", "卡内余额：0.3元", "本次消费金额：12.50元",
                           "本次消费时间：2024-02-29 09:05:07"}));
}

}  // namespace
