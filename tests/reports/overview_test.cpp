#include <gtest/gtest.h>

#include "reports/overview.h"

namespace {

const QString kIndent(30, ' ');

QString expected(const QString& head, const QStringList& figures) {
    QStringList lines = {"", kIndent + head, ""};
    for (const QString& f : figures) lines << kIndent + f;
    return lines.join("\r\n");
}

TEST(OverviewText, EveryLineAsWrittenWithShortestAmounts) {
    const QDateTime start(QDate(2024, 2, 1), QTime(8, 0, 5));
    const QDateTime end(QDate(2024, 2, 29), QTime(23, 59, 59));
    struct Case {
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

}  // namespace
