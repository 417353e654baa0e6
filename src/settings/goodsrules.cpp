/*
 * Holds the checks and display rules of the goods dialogs as plain functions without database or
 * window access. A check returns a refusal to show, or nothing when the input may be stored.
 */
#include "settings/goodsrules.h"

#include "platform/numbers.h"

namespace goods {

bool blank(const QString& text) {
    // Empty text counts as blank; a tab or a full-width space does not.
    for (QChar c : text)
        if (c != u' ') return false;
    return true;
}

double stockAfter(double kc, double qty, bool purchase) {
    return purchase ? kc + qty : kc - qty;
}

QString zdzkCell(double zdzk) {
    return zdzk == 0 ? QStringLiteral("无限制") : num::fmt(zdzk) + QLatin1Char('%');
}

QString zdzkCell(const QString& box) {
    // A box holding "85" gives "85%", with the digits kept as typed.
    return num::leading(box) == 0 ? QStringLiteral("无限制") : box + QLatin1Char('%');
}

QString tsjfCell(qint64 tsjf) {
    // 0 shows as "0"; only negative values, such as the stored -1, give the marker.
    return tsjf >= 0 ? QString::number(tsjf) : kNoSpecial;
}

std::optional<Refusal> checkCategory(bool adding, const QString& id, const QString& name,
                                     const QStringList& existingIds) {
    if (id.isEmpty() || name.isEmpty()) return Refusal{QStringLiteral("请填写完整！")};
    // An edit changes just the name, so the id rules apply to new categories alone.
    if (!adding) return std::nullopt;
    if (existingIds.contains(id, Qt::CaseSensitive))
        return Refusal{QStringLiteral("类别编号不能重复！"), true};
    // The bar separates id and name in the catalogue's filter entries.
    if (id.contains(QLatin1Char('|')))
        return Refusal{QStringLiteral("类别编号中不能含有特殊字符\"|\"！"), true};
    return std::nullopt;
}

double stockFromBox(const QString& box, bool adding) {
    return num::leading(box, !adding);
}

std::optional<Refusal> checkGoods(bool categoryChosen, const QString& id, const QString& name,
                                  const QString& kc, const QString& zdzk, const QString& jhdj,
                                  const QString& xsdj) {
    if (!categoryChosen) return Refusal{QStringLiteral("请选择商品类别！")};
    if (blank(id) || blank(name) || zdzk.isEmpty() || jhdj.isEmpty() || xsdj.isEmpty())
        return Refusal{QStringLiteral("请您填写完整！")};
    for (double v :
         {num::leading(kc, true), num::leading(zdzk), num::leading(jhdj), num::leading(xsdj)}) {
        if (!num::usable(v)) return Refusal{QStringLiteral("数值超出允许的范围，请重新填写！")};
    }
    return std::nullopt;
}

std::optional<Refusal> checkSpecialPoints(const QString& text) {
    if (!num::fit32(num::leadingWhole(text)))
        return Refusal{QStringLiteral("指定积分不能大于%1！").arg(num::kMax32), true};
    return std::nullopt;
}

}  // namespace goods
