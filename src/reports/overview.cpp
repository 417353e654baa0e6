/*
 * Rounds the money sums of a period and lays its figures out as report lines. inCents() has to
 * come first: profit() and overviewText() work on the sums as given, and only with rounded ones
 * does the profit line equal the printed turnover less the printed cost.
 */
#include "reports/overview.h"

#include <QStringList>

#include "core/shared.h"
#include "platform/numbers.h"

double Overview::profit() const {
    // Two cent amounts can differ by a hair off the cent as doubles: 0.3 - 0.1 gives
    // 0.19999999999999998, which is rounded to 0.2.
    return Round2(turnover - cost);
}

Overview inCents(Overview sums) {
    // The pointers reach into the by-value parameter, so the caller's figures stay unrounded.
    for (double* v : {&sums.turnover, &sums.cost, &sums.czkPaid, &sums.jckPaid}) *v = Round2(*v);
    return sums;
}

QString overviewText(const Overview& o, const QDateTime& start, const QDateTime& end,
                     const QString& admin) {
    const QString indent(30, QLatin1Char(' '));
    const QString stamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const auto money = [&](const char* label, double v) {
        return indent + QString::fromUtf8(label) + num::fmt(v) + QStringLiteral("元");
    };
    const auto count = [&](const char* label, qint64 n) {
        return indent + QString::fromUtf8(label) + QString::number(n) + QStringLiteral("位");
    };
    const QStringList lines = {
        QString(),
        indent + start.toString(stamp) + QStringLiteral("至") + end.toString(stamp) +
            QStringLiteral("营业概况统计   管理员：") + admin,
        QString(),
        money("期间总营业额（除计次卡会员）：", o.turnover),
        money("期间营业利润（除计次卡会员，并不计储值卡返现金额）：", o.profit()),
        count("期间增加积分卡会员：", o.newJfk),
        count("期间增加储值卡会员：", o.newCzk),
        count("期间增加计次卡会员：", o.newJck),
        money("期间储值卡会员实缴充值金额：", o.czkPaid),
        money("期间计次卡会员实缴充值金额：", o.jckPaid),
    };
    return lines.join(QStringLiteral("\r\n"));
}
