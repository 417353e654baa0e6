/*
 * Compares the overview text of a period with its exact expected wording and amounts. One test
 * checks whole texts built by expected(); the other passes sums with accumulated floating-point
 * error through inCents before overviewText and looks only at the money lines.
 */
#include <gtest/gtest.h>

#include "reports/overview.h"

namespace {

// `n` rows of `amount` added up one by one, as a sum over a table's rows is.
double rowsOf(int n, double amount) {
    // The plain loop is deliberate: n * amount would round once and lose the drift that the cent
    // sums have to remove.
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += amount;
    return sum;
}

const QString kIndent(30, ' ');

// Blank line, heading, blank line, then the figures from index 3 on. Lines are joined with CRLF
// and none follows the last.
QString expected(const QString& head, const QStringList& figures) {
    QStringList lines = {"", kIndent + head, ""};
    for (const QString& f : figures) lines << kIndent + f;
    return lines.join("\r\n");
}

TEST(OverviewText, EveryLineAsWrittenWithShortestAmounts) {
    const QDateTime start(QDate(2024, 2, 1), QTime(8, 0, 5));
    const QDateTime end(QDate(2024, 2, 29), QTime(23, 59, 59));
    struct Case {
        // Filled by position: turnover, cost, three member counts, two paid sums. In the second
        // case 0.3 - 1.7 gives the profit of -1.4.
        Overview o;
        const char* admin;
        QStringList figures;
    } cases[] = {
        {{},
         "不限",
         {"期间总营业额（除计次卡会员）：0元",
          "期间营业利润（除计次卡会员，并不计储值卡返现金额）：0元", "期间增加积分卡会员：0位",
          "期间增加储值卡会员：0位", "期间增加计次卡会员：0位", "期间储值卡会员实缴充值金额：0元",
          "期间计次卡会员实缴充值金额：0元"}},
        // Sums of cents show as cents; goods sold below cost give a negative profit.
        {{0.1 + 0.2, 1.7, 3, 12, 1, 1250.5, 0.1 + 0.7},
         "店长",
         {"期间总营业额（除计次卡会员）：0.3元",
          "期间营业利润（除计次卡会员，并不计储值卡返现金额）：-1.4元", "期间增加积分卡会员：3位",
          "期间增加储值卡会员：12位", "期间增加计次卡会员：1位",
          "期间储值卡会员实缴充值金额：1250.5元", "期间计次卡会员实缴充值金额：0.8元"}},
    };
    for (const Case& c : cases) {
        const QString head =
            QString("2024-02-01 08:00:05至2024-02-29 23:59:59营业概况统计   管理员：") + c.admin;
        EXPECT_EQ(overviewText(c.o, start, end, c.admin), expected(head, c.figures)) << c.admin;
    }
}

// Every money line is the cent sum of its rows, however the doubles drifted on the way.
TEST(OverviewText, MoneyLinesAreCentSums) {
    struct Case {
        const char* label;
        // Profit is turnover less cost: 7713000 - 2301000 = 5412000 in the first case. The half
        // cent in 0.125 goes up to 0.13.
        double turnover, cost, czk, jck;
        QStringList money;  // turnover, profit, stored-value and count-card lines
    } cases[] = {
        {"a year of sales",
         rowsOf(100000, 77.13),
         rowsOf(100000, 23.01),
         0,
         0,
         {"7713000", "5412000", "0", "0"}},  // 7712999.999990402 added up
        {"a profit of two drifted sums",
         rowsOf(30000, 12.34),
         rowsOf(30000, 4.56),
         0,
         0,
         {"370200", "233400", "0", "0"}},
        {"a million cents",
         0,
         0,
         rowsOf(1000000, 0.01),
         rowsOf(3, 0.1),
         {"0", "0", "10000", "0.3"}},
        {"below cost", 1.3, 2.7, 1250.5, 0.125, {"1.3", "-1.4", "1250.5", "0.13"}},
    };
    // Serves as both start and end, since the heading isn't checked here.
    const QDateTime at(QDate(2024, 2, 1), QTime(8, 0, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Overview sums;
        sums.turnover = c.turnover;
        sums.cost = c.cost;
        sums.czkPaid = c.czk;
        sums.jckPaid = c.jck;
        const QStringList lines = overviewText(inCents(sums), at, at, "不限").split("\r\n");
        ASSERT_EQ(lines.size(), 10);
        EXPECT_EQ(lines[3], kIndent + "期间总营业额（除计次卡会员）：" + c.money[0] + "元");
        EXPECT_EQ(lines[4], kIndent + "期间营业利润（除计次卡会员，并不计储值卡返现金额）：" +
                                c.money[1] + "元");
        EXPECT_EQ(lines[8], kIndent + "期间储值卡会员实缴充值金额：" + c.money[2] + "元");
        EXPECT_EQ(lines[9], kIndent + "期间计次卡会员实缴充值金额：" + c.money[3] + "元");
    }
}

}  // namespace
