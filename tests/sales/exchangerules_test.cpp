/*
 * Checks the exchange rules through tables of cases, with no dialog or database. The pick cases
 * join a typed quantity to a list of lines or refuse it; the plan cases weigh finished lines
 * against stock and points and yield the values to store. Both report a refusal as text that is
 * empty on success, and that text is checked together with the resulting data.
 */
#include <gtest/gtest.h>

#include <map>

#include "sales/exchangerules.h"

namespace {

using exchange::Line;

TEST(ExchangePick, MergesByIdAndRefusesWhatDoesNotFit) {
    // These lines cost 2 x 150 + 1 x 300 = 600 points, the total every refused case must keep.
    // Adding 3 to G1 gives 5 x 150 + 300 = 1050.
    const std::vector<Line> start = {{"G1", "水杯", 150, 2}, {"G2", "雨伞", 300, 1}};
    struct Case {
        const char* note;
        const char* id;
        qint64 ndscr;
        // The quantity stays text as typed, so parsing, cutting decimals and numbers too long to
        // hold are tested along with the merge.
        const char* qty;
        int row;  // -1: refused
        const char* refusal;
        qint64 qtyAfter;  // of the line `row`
        // The upper bound is 2147483647 for quantities and points alike. Merging 1 with 2147483647
        // goes one over for a quantity, and 2 x 1073741824 does so for points. In the last case
        // 600 + 2147483047 lands exactly on the bound for the whole list and passes.
        qint64 total;     // of every line afterwards
    } cases[] = {
        {"same gift joins its line", "G1", 150, "3", 0, "", 5, 1050},
        {"new gift appended", "G3", 20, "4", 2, "", 4, 680},
        {"a decimal quantity is cut", "G3", 20, "2.9", 2, "", 2, 640},
        {"empty", "G1", 150, "", -1, "数量不能为空，并且要大于0！", 0, 600},
        {"zero", "G1", 150, "0", -1, "数量不能为空，并且要大于0！", 0, 600},
        {"ids compare exactly", "g1", 150, "1", 2, "", 1, 750},
        {"quantity beyond the column", "G3", 0, "2147483648", -1,
         "数量超出允许的范围，请重新填写！", 0, 600},
        {"merged quantity beyond the column", "G2", 0, "2147483647", -1,
         "数量超出允许的范围，请重新填写！", 0, 600},
        {"digits beyond any number", "G3", 1, "99999999999999999999999", -1,
         "数量超出允许的范围，请重新填写！", 0, 600},
        {"points beyond the column", "G3", 2, "1073741824", -1,
         "所需积分超出允许的范围，请重新填写！", 0, 600},
        {"points exactly at the bound", "G3", 1, "2147483047", 2, "", 2147483047, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        std::vector<Line> lines = start;
        const exchange::Picked p = exchange::pick(lines, c.id, "新品", c.ndscr, c.qty);
        EXPECT_EQ(p.row, c.row);
        EXPECT_EQ(p.refusal, QString(c.refusal));
        if (c.row >= 0) {
            EXPECT_EQ(lines[c.row].qty, c.qtyAfter);
        } else {
            // A refusal must leave every line as it was, not half merged.
            EXPECT_EQ(lines, start);
        }
        EXPECT_EQ(exchange::total(lines), c.total);
    }
    EXPECT_EQ(exchange::totalCaption(300), QString("总共需要积分：300"));
}

TEST(ExchangePlan, StockThenPointsFromWhatWasRead) {
    const std::map<QString, qint64> stock = {{"G1", 3}, {"G2", 1}, {"G3", 0}};
    // An empty optional means the gift is not listed, which differs from a stock of zero: G3 is
    // refused for its zero, while GX is passed over.
    const exchange::StockLookup stockOf = [&](const QString& id) -> std::optional<qint64> {
        const auto it = stock.find(id);
        if (it == stock.end()) return std::nullopt;
        return it->second;
    };
    struct Case {
        const char* note;
        std::vector<Line> lines;
        qint64 scr;
        const char* refusal;  // "" when it passes
        qint64 scrAfter;
        // Holds only gifts the lookup knows. GX gets no entry, though its 5 x 10 points are still
        // taken and 60 becomes 10.
        std::vector<std::pair<QString, qint64>> stockAfter;
    } cases[] = {
        {"exactly the stock and exactly the points",
         {{"G1", "水杯", 100, 3}, {"G2", "雨伞", 50, 1}},
         350,
         "",
         0,
         {{"G1", 0}, {"G2", 0}}},
        {"one short of stock",
         {{"G1", "水杯", 100, 4}, {"G2", "雨伞", 50, 1}},
         10000,
         "[G1|水杯]库存不足，剩余库存3！\n此次兑换无法完成。",
         0,
         {}},
        {"two short of stock: one line each, in list order",
         {{"G2", "雨伞", 50, 2}, {"G1", "水杯", 100, 4}},
         10000,
         "[G2|雨伞]库存不足，剩余库存1！\n[G1|水杯]库存不足，剩余库存3！\n此次兑换无法完成。",
         0,
         {}},
        {"stock is checked before points",
         {{"G3", "毛巾", 10, 1}},
         0,
         "[G3|毛巾]库存不足，剩余库存0！\n此次兑换无法完成。",
         0,
         {}},
        {"one point short", {{"G1", "水杯", 100, 2}}, 199, "积分不足！", 0, {}},
        {"a gift no longer listed is passed over", {{"GX", "旧品", 10, 5}}, 60, "", 10, {}},
        {"gifts for no points pass with no points", {{"G1", "水杯", 0, 2}}, 0, "", 0, {{"G1", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const exchange::Verdict v = exchange::plan(c.lines, c.scr, stockOf);
        EXPECT_EQ(v.refusal, QString(c.refusal));
        // A plan exists exactly when there is no refusal, so scrAfter and stockAfter are never
        // compared in the refused cases and just fill the row.
        ASSERT_EQ(v.plan.has_value(), QString(c.refusal).isEmpty());
        if (!v.plan) continue;
        EXPECT_EQ(v.plan->scr, c.scrAfter);
        std::vector<std::pair<QString, qint64>> after;
        // Plain pairs let the whole list be compared at once, including its order, which follows
        // the lines.
        for (const exchange::StockAfter& s : v.plan->stock) after.emplace_back(s.id, s.kc);
        EXPECT_EQ(after, c.stockAfter);
    }
}

}  // namespace
