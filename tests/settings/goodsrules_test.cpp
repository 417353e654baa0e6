/*
 * Checks the rules for goods as plain functions, with no window or database: stock after a
 * movement, the text of list cells and the limit on special points.
 */
#include <gtest/gtest.h>

#include "settings/goodsrules.h"

namespace {

// Stock may fall below zero. The results are compared exactly, so 0.1 + 0.2 is expected as the
// same double sum, not as 0.3: stockAfter must not round.
TEST(GoodsRules, StockAfterAMovement) {
    struct Case {
        double kc, qty;
        bool purchase;
        double want;
    } cases[] = {
        {10, 5, true, 15},  {10, 12, false, -2}, {1, 2.5, true, 3.5},
        {10, 0, false, 10}, {-2, 3, true, 1},    {0.1, 0.2, true, 0.1 + 0.2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(goods::stockAfter(c.kc, c.qty, c.purchase), c.want) << c.kc << " " << c.qty;
}

TEST(GoodsRules, Cells) {
    EXPECT_EQ(goods::zdzkCell(0.0), QString("无限制"));
    EXPECT_EQ(goods::zdzkCell(85.0), QString("85%"));
    EXPECT_EQ(goods::zdzkCell(85.5), QString("85.5%"));
    // After a save the box text stands as typed.
    EXPECT_EQ(goods::zdzkCell(QString("090")), QString("090%"));
    // Text is judged by its value: "0.0" and "." both count as zero, meaning no limit.
    EXPECT_EQ(goods::zdzkCell(QString("0.0")), QString("无限制"));
    EXPECT_EQ(goods::zdzkCell(QString(".")), QString("无限制"));
    EXPECT_EQ(goods::tsjfCell(-1), QString("没有特殊指定积分"));
    EXPECT_EQ(goods::tsjfCell(0), QString("0"));
    EXPECT_EQ(goods::tsjfCell(15), QString("15"));
}

// The largest 32-bit signed integer is still accepted. The 23-digit case would overflow 64 bits
// too, so it must be refused rather than wrapped. An empty result means accepted.
TEST(GoodsRules, SpecialPointsMustFitTheColumn) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"", true},           {"0", true},           {"007", true},
                 {"2147483647", true}, {"2147483648", false}, {"99999999999999999999999", false}};
    for (const Case& c : cases) {
        const auto r = goods::checkSpecialPoints(c.text);
        EXPECT_EQ(!r.has_value(), c.ok) << c.text;
        if (r) {
            EXPECT_EQ(r->text, QString("指定积分不能大于2147483647！"));
            EXPECT_TRUE(r->selectId);
        }
    }
}

}  // namespace
