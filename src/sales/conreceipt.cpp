/*
 * Formats the facts of a sale as receipt lines, without working out any amount itself.
 */
#include "sales/conreceipt.h"

#include "members/receipt.h"
#include "platform/db.h"
#include "platform/numbers.h"

namespace sale {

QStringList receiptBody(const ReceiptFacts& f) {
    QStringList out;
    if (f.pointsCard) {
        out << QStringLiteral("会员卡类型：积分卡") << QStringLiteral("本次获得积分：%1").arg(f.P)
            << QStringLiteral("总积分：%1").arg(f.scr);
    } else {
        // Whatever is not a points card is printed as a stored-value card with its balance.
        out << QStringLiteral("会员卡类型：储值卡")
            << QStringLiteral("卡内余额：%1元").arg(num::fmt(f.bal));
    }
    if (!f.goods.empty()) {
        out << QStringLiteral("-----------消费详情-----------")
            << QStringLiteral("名称    单价     数量   总计");
        for (const ReceiptGoods& g : f.goods) {
            // The blank added after unit price and total is part of the padded text and uses up
            // one of its 9 positions.
            out << receipt::field(g.name, 6) + receipt::field(g.unit + QLatin1Char(' '), 9, false) +
                       receipt::field(g.qty, 7, false) +
                       receipt::field(g.total + QLatin1Char(' '), 9, false);
        }
        out << QString(30, u'-');
    }
    // The amount is printed as passed in, without num::fmt().
    out << QStringLiteral("本次消费金额：%1元").arg(f.amount)
        << QStringLiteral("本次消费时间：%1").arg(db::toText(f.at));
    return out;
}

}  // namespace sale
