/*
 * Turns the raw text of the rule dialogs' boxes into either nothing, meaning accepted, or the
 * first refusal found. The checks look for empty boxes first, then for duplicates, then for boxes
 * that do not hold a usable number, so the operator gets one message at a time. All number reading
 * goes through number and whole32, which trim the text themselves. No widget is touched here: a
 * refusal only carries the index of the box to focus.
 */
#include "settings/rulechecks.h"

#include "platform/numbers.h"
#include "settings/goodsrules.h"

namespace rules {

namespace {

const QString kIncomplete = QStringLiteral("请填写完整！");

QString wholeMessage(const QString& what) {
    return QStringLiteral("%1请填写0到%2之间的整数！").arg(what).arg(num::kMax32);
}
QString numberMessage(const QString& what) {
    return QStringLiteral("%1请填写一个数字！").arg(what);
}

}  // namespace

// Cuts only the plain space character, not tabs or other white space. " 12 " gives first = 1 and
// last = 3, so mid(1, 2) returns "12"; a text of spaces only ends with first == last and returns
// an empty string.
QString trimSpaces(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

// The whole trimmed text must pass isNumber before it is converted, and the converted value must
// still be usable, so a caller that gets a value can work with it directly.
std::optional<double> number(const QString& text) {
    const QString t = trimSpaces(text);
    if (t == QLatin1String(".")) return 0.0;  // a lone point reads as 0, as every box does
    if (!num::isNumber(t)) return std::nullopt;
    const double v = num::leading(t);
    if (!num::usable(v)) return std::nullopt;
    return v;
}

// The point is refused by its presence, not by the value: "12.0" returns nothing although it is
// whole. The range is tested last, on the 64-bit value, before any narrowing.
std::optional<qint64> whole32(const QString& text) {
    const QString t = trimSpaces(text);
    if (!num::isNumber(t) || t.contains(u'.')) return std::nullopt;
    const qint64 v = num::leadingWhole(t);
    if (!num::fit32(v)) return std::nullopt;
    return v;
}

// An edited level may keep its name, so the duplicate test runs only when adding; it respects
// letter case.
Check checkLevel(bool adding, const QString& name, const QString& from, const QString& to,
                 const QString& rate, const QStringList& names) {
    if (name.isEmpty() || from.isEmpty() || to.isEmpty() || rate.isEmpty())
        return Refusal{kIncomplete};
    if (adding && names.contains(name, Qt::CaseSensitive))
        return Refusal{QStringLiteral("等级名称重复！"), 0};
    if (!whole32(from)) return Refusal{wholeMessage(QStringLiteral("积分范围")), 1};
    if (!whole32(to)) return Refusal{wholeMessage(QStringLiteral("积分范围")), 2};
    if (!number(rate)) return Refusal{numberMessage(QStringLiteral("折扣率")), 3};
    return std::nullopt;
}

Check checkInterval(const QString& lower, const QString& upper, const QString& ratio) {
    if (lower.isEmpty() || upper.isEmpty() || ratio.isEmpty()) return Refusal{kIncomplete};
    if (!number(lower)) return Refusal{numberMessage(QStringLiteral("充值金额")), 0};
    if (!number(upper)) return Refusal{numberMessage(QStringLiteral("充值金额")), 1};
    if (!number(ratio)) return Refusal{numberMessage(QStringLiteral("返现比例")), 2};
    return std::nullopt;
}

// Duplicates are found by row position, so the row being edited is skipped. With ids A and B and
// editing = 1, "B" passes and "A" is refused; with editing = -1 no row is skipped. The comparison
// respects letter case.
Check checkGift(const QString& id, const QString& name, const QString& points, const QString& stock,
                const QStringList& ids, int editing) {
    if (goods::blank(id) || goods::blank(name) || points.isEmpty() || stock.isEmpty())
        return Refusal{kIncomplete};
    for (int i = 0; i < ids.size(); ++i)
        if (i != editing && ids[i] == id)
            return Refusal{QStringLiteral("编号重复，请重新填写！"), 0};
    if (!whole32(points)) return Refusal{wholeMessage(QStringLiteral("所需积分")), 2};
    if (!whole32(stock)) return Refusal{wholeMessage(QStringLiteral("库存数")), 3};
    return std::nullopt;
}

// The kind decides which boxes are read at all: a consumption scheme ignores bl, and the other
// kind ignores yuan1 and yuan2, whatever text they still hold.
Check checkCzfa(bool adding, bool consumption, const QString& name, const QString& yuan1,
                const QString& yuan2, const QString& bl, const QStringList& names) {
    if (name.isEmpty() || (consumption && (yuan1.isEmpty() || yuan2.isEmpty())) ||
        (!consumption && bl.isEmpty()))
        return Refusal{kIncomplete};
    if (adding && names.contains(name, Qt::CaseSensitive))
        return Refusal{QStringLiteral("优惠名称重复！"), 0};
    if (consumption) {
        if (!number(yuan1)) return Refusal{numberMessage(QStringLiteral("累计消费金额")), 1};
        if (!number(yuan2)) return Refusal{numberMessage(QStringLiteral("返现金额")), 2};
    } else if (!number(bl)) {
        return Refusal{numberMessage(QStringLiteral("返现比例")), 3};
    }
    return std::nullopt;
}

// The price may have decimals, while the number of uses must be whole.
Check checkJck(bool adding, const QString& name, const QString& yuan, const QString& cishu,
               const QStringList& names) {
    if (name.isEmpty() || yuan.isEmpty() || cishu.isEmpty()) return Refusal{kIncomplete};
    if (adding && names.contains(name, Qt::CaseSensitive))
        return Refusal{QStringLiteral("方案名称重复！"), 0};
    if (!number(yuan)) return Refusal{numberMessage(QStringLiteral("充值金额")), 1};
    if (!whole32(cishu)) return Refusal{wholeMessage(QStringLiteral("可消费次数")), 2};
    return std::nullopt;
}

// checkMore builds its duplicate key with this same function, so the wording has to stay identical
// to the listed items.
QString moreItem(const QString& yuan) {
    return yuan + QStringLiteral("元获得1积分");
}

// Duplicates are compared as text, before the amount is read as a number. The zero test works on
// the value, so "0", "0.00" and a lone "." (read as 0) all get the zero message.
Check checkMore(const QString& yuan, const QString& mainRate, const QStringList& items) {
    if (yuan.isEmpty()) return Refusal{QStringLiteral("请填写金额！")};
    if (mainRate == yuan || items.contains(moreItem(yuan), Qt::CaseSensitive))
        return Refusal{QStringLiteral("该金额已经存在，请重新填写！"), 0};
    const std::optional<double> v = number(yuan);
    if (!v) return Refusal{numberMessage(QStringLiteral("金额")), 0};
    if (*v == 0) return Refusal{kZeroRate, 0};
    return std::nullopt;
}

}  // namespace rules
