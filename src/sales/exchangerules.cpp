/*
 * Collects the goods lines of an exchange and works out what it would leave of points and stock.
 * pick() keeps each line within 32 bits, and plan() checks stock before points and returns either
 * the new figures or the text to show. Nothing is stored here.
 */
#include "sales/exchangerules.h"

#include "platform/numbers.h"

namespace exchange {

Picked pick(std::vector<Line>& lines, const QString& id, const QString& name, qint64 ndscr,
            const QString& qtyText) {
    const qint64 q = num::leadingWhole(qtyText);
    if (q <= 0) return {-1, QStringLiteral("数量不能为空，并且要大于0！")};
    int row = -1;
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        if (lines[r].id == id) {
            row = r;
            break;
        }
    }
    // Quantities and points go into 32-bit columns of the exchange record.
    const qint64 old = row >= 0 ? lines[row].qty : 0;
    // A typed number beyond 32 bits is not added to the old quantity, as that sum could overflow;
    // it fails the next check alone. With 3 picked, typing 2 gives 5.
    const qint64 qty = num::fit32(q) ? old + q : q;
    if (!num::fit32(qty)) return {-1, QStringLiteral("数量超出允许的范围，请重新填写！")};
    if (!num::fit32(ndscr * qty))
        return {-1, QStringLiteral("所需积分超出允许的范围，请重新填写！")};
    // The lines change only after both range checks, so a refusal leaves them untouched.
    if (row >= 0) {
        lines[row].qty = qty;
        return {row, {}};
    }
    lines.push_back({id, name, ndscr, qty});
    return {static_cast<int>(lines.size()) - 1, {}};
}

qint64 total(const std::vector<Line>& lines) {
    qint64 t = 0;
    for (const Line& l : lines) t += l.points();
    return t;
}

QString totalCaption(qint64 total) {
    return QStringLiteral("总共需要积分：%1").arg(total);
}

Verdict plan(const std::vector<Line>& lines, qint64 scr, const StockLookup& stockOf) {
    Plan p;
    QString shortage;
    for (const Line& l : lines) {
        const std::optional<qint64> kc = stockOf(l.id);
        // Goods without a stock figure cannot run short and get no new stock, but their points
        // still count.
        if (!kc) continue;
        if (l.qty > *kc)
            shortage +=
                QStringLiteral("[%1|%2]库存不足，剩余库存%3！\n").arg(l.id, l.name).arg(*kc);
        else
            p.stock.push_back({l.id, *kc - l.qty});
    }
    if (!shortage.isEmpty()) return {std::nullopt, shortage + QStringLiteral("此次兑换无法完成。")};
    const qint64 need = total(lines);
    if (scr < need) return {std::nullopt, QStringLiteral("积分不足！")};
    p.scr = scr - need;
    return {p, {}};
}

}  // namespace exchange
