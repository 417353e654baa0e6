/*
 * Works out what a recharge does to a card, using only the values passed in: no database and no
 * widgets. For a stored-value card, czkScheme() picks the bonus, czkCredit() applies it and
 * planCzk() derives the new balance; for a count card, jckSetup(), jckUses() and planJck() do the
 * same with uses. Both plans add the points and the referrer's share. A plan returns at the first
 * limit it breaks, so its figures count only when no stop is set.
 */
#include "members/rechargerules.h"

#include <cmath>

#include "core/shared.h"
#include "members/member.h"
#include "platform/numbers.h"

namespace recharge {

namespace {

qint64 times(qint64 a, qint64 b) {
    qint64 r = 0;
    // A product that overflows or passes the cap comes back as the cap instead of wrapping round.
    if (__builtin_mul_overflow(a, b, &r) || r > num::kWholeCap) return num::kWholeCap;
    return r;
}

// An amount as typed in yuan and cents: the double nearest to a two-decimal number.
bool wholeCents(double v) {
    // The exact comparison is intended: 12.34 survives rounding to cents unchanged, 12.345 does
    // not.
    return num::usable(v) && Round2(v) == v;
}

// The answer of an override as a number, its sign included; nothing for anything else.
std::optional<double> overrideNumber(const QString& answer) {
    if (!num::isNumber(answer, true)) return std::nullopt;
    const double v = num::leading(answer, true);
    if (!num::usable(v)) return std::nullopt;
    return v;
}

}  // namespace

QString stopText(Stop stop) {
    // There is no default case, so the compiler can warn when a new Stop value has no text.
    switch (stop) {
        case Stop::None:
            break;
        case Stop::NoMember:
            return QStringLiteral("卡号不存在！");
        case Stop::NoUses:
            return QStringLiteral("当前会员卡没有剩余次数记录，无法进行充值！");
        case Stop::Amount:
            return QStringLiteral("金额超出允许的数值，无法完成此次充值。");
        case Stop::Points:
            return QStringLiteral("积分超出允许的数值，无法完成此次充值。");
        case Stop::Uses:
            return QStringLiteral("次数超出允许的数值，无法完成此次充值。");
        case Stop::Balance:
            return QStringLiteral("卡内余额不能小于0元，无法完成此次充值。");
        case Stop::Remaining:
            return QStringLiteral("剩余次数不能小于0次，无法完成此次充值。");
    }
    return QString();
}

// ---- stored-value cards ----

CzkScheme czkScheme(const QString& fangshi, const Settings& s) {
    CzkScheme out;
    // The interval scheme is a reserved name, tested before the ratio schemes. When it is switched
    // off, the mode stays as constructed and only the texts are filled in.
    if (fangshi == kQujian) {
        out.famc = kQujianName;
        if (s.ChQjfx) {
            out.mode = Bonus::Interval;
            out.sm = QStringLiteral("将按照设置的充值金额区间分段进行对应比例返现");
        } else {
            out.sm = QStringLiteral("充值时按照金额区间返现优惠方式已被系统禁用");
        }
        return out;
    }
    const CzfxItem* ratio = fangshi.isEmpty() ? nullptr : s.findCzfx(fangshi);
    if (!ratio) {
        out.famc = QStringLiteral("无优惠或非充值时优惠");
        out.sm = QStringLiteral("当前会员无优惠或者不是针对充值时优惠的");
        return out;
    }
    out.mode = Bonus::Ratio;
    out.bili = ratio->bili;
    out.famc = fangshi;
    // The description comes from a separate list. Without a matching row it stays empty, but the
    // ratio still applies.
    for (const SchemeRow& row : s.lvCzfa()) {
        if (row.name == fangshi) {
            out.sm = row.description;
            break;
        }
    }
    return out;
}

double czkCredit(const CzkScheme& scheme, const std::vector<RechargeInterval>& intervals,
                 double paid) {
    // The bonus is a percentage of the whole amount: 200 paid at a ratio of 10 gives 10 * 200 /
    // 100 + 200 = 220. With neither mode, the credit is the amount paid.
    double credit = paid;
    if (scheme.mode == Bonus::Interval)
        credit = RecIntervalRatio(intervals, paid) / 100 * paid + paid;
    else if (scheme.mode == Bonus::Ratio)
        credit = scheme.bili * paid / 100 + paid;
    return Round2(credit);
}

std::optional<double> czkOverride(const QString& answer) {
    const auto v = overrideNumber(answer);
    if (!v) return std::nullopt;
    // A negative answer passes, as a downward correction; planCzk() checks it against the balance.
    return Round2(*v);
}

// ---- count cards ----

JckSetup jckSetup(const QString& fangshi, const Settings& s) {
    JckSetup out;
    if (fangshi.isEmpty()) {
        out.famc = QStringLiteral("没有指定计次卡充值方案");
        out.sm = kNoJckScheme;
        return out;
    }
    // This says only that the card names a scheme. If the settings do not hold that name, the
    // result returns without price, uses or description from them.
    out.hasScheme = true;
    out.famc = fangshi;
    const JckScheme* j = s.findJck(fangshi);
    if (!j) return out;
    out.yuan = j->yuan;
    out.cishu = j->cishu;
    out.sm = QStringLiteral("充值%1元可消费%2次").arg(num::fmt(j->yuan)).arg(j->cishu);
    return out;
}

std::optional<qint64> jckUses(double paid, double yuan, qint64 cishu) {
    // Counting in cents avoids binary fractions: 0.3 / 0.1 falls just below 3 as doubles, but 30 %
    // 10 is 0. With 100 paid, a price of 50 and 10 uses, 10000 / 5000 = 2 gives 20 uses.
    if (yuan > 0 && wholeCents(paid) && wholeCents(yuan)) {
        const qint64 a = std::llround(paid * 100);
        const qint64 p = std::llround(yuan * 100);
        if (a % p != 0) return std::nullopt;
        return times(a / p, cishu);
    }
    const double q = paid / yuan;
    // NaN differs from itself, so 0 paid at a price of 0 also ends here as no multiple.
    if (q != std::trunc(q)) return std::nullopt;
    return num::whole(paid / yuan * static_cast<double>(cishu));
}

QString jckMultipleHint(double yuan) {
    return QStringLiteral("充值金额必须是%1元的倍数").arg(num::fmt(yuan));
}

std::optional<qint64> jckOverride(const QString& answer) {
    const auto v = overrideNumber(answer);
    if (!v) return std::nullopt;
    return num::whole(*v);
}

bool notMultiple(const std::optional<qint64>& uses) {
    // Two answers mean no: a missing value, as jckUses() returns it, and the number kNotMultiple.
    return !uses || *uses == kNotMultiple;
}

// ---- points and the write ----

PointRules czkPointRules(const Settings& s) {
    return {s.OpCzk == CzkJf::AtRecharge, s.howm(), s.chMberjf, s.mberjfv()};
}

PointRules jckPointRules(const Settings& s) {
    return {s.OpJck == JckJf::AtRecharge, s.howm(), s.chMberjf, s.mberjfv()};
}

Plan planCzk(const MemberAsRead& m, double credit, const PointRules& r) {
    Plan p;
    const double sum = m.bal + credit;
    if (!num::usable(credit) || !num::usable(sum)) {
        p.stop = Stop::Amount;
        return p;
    }
    // Kept in cents, as a sale, a refund and a cashback keep it: 10 - 9.99 leaves 0.01, not
    // 0.00999..., and a balance that shows 0.3 may take a correction of -0.3 down to 0.
    p.bal = Round2(sum);
    if (p.bal < 0) {
        p.stop = Stop::Balance;
        return p;
    }
    // Points follow the credit, bonus included, not the amount paid: a credit of 220 with howm 10
    // earns 22. Testing howm first prevents a division by zero.
    p.points = r.atRecharge && r.howm != 0 ? num::whole(credit / r.howm) : 0;
    p.scr = m.scr + p.points;
    if (!num::fit32(p.scr)) {
        p.stop = Stop::Points;
        return p;
    }
    p.toReferrer = r.referrerRule && !m.jieshaoren.isEmpty() && r.N != 0;
    // The fraction is dropped: 22 points with N = 5 give the referrer 4. The gain can therefore be
    // 0 although toReferrer is set.
    p.referrerGain = p.toReferrer ? p.points / r.N : 0;
    return p;
}

Plan planJck(const MemberAsRead& m, qint64 uses, double paid, const PointRules& r) {
    Plan p;
    // No value is different from 0: a card with no uses left can still be recharged.
    if (!m.cishu) {
        p.stop = Stop::NoUses;
        return p;
    }
    if (!num::usable(paid)) {
        p.stop = Stop::Amount;
        return p;
    }
    p.cishu = *m.cishu + uses;
    // The uses are tested as well as the sum, because an out-of-range number could still bring the
    // sum back into range.
    if (!num::fit32(uses) || !num::fit32(p.cishu)) {
        p.stop = Stop::Uses;
        return p;
    }
    // Exactly 0 is allowed: with 3 uses left, a correction of -3 passes and -4 is refused.
    if (p.cishu < 0) {
        p.stop = Stop::Remaining;
        return p;
    }
    // Points follow the amount paid, so overriding the number of uses does not change them.
    p.points = r.atRecharge && r.howm > 0 ? num::whole(paid / r.howm) : 0;
    p.scr = m.scr + p.points;
    if (!num::fit32(p.scr)) {
        p.stop = Stop::Points;
        return p;
    }
    // Stricter than planCzk(): the points and the divisor must both be positive, so a recharge
    // that earns nothing does not involve the referrer.
    p.toReferrer = r.referrerRule && r.N > 0 && !m.jieshaoren.isEmpty() && p.points > 0;
    p.referrerGain = p.toReferrer ? p.points / r.N : 0;
    return p;
}

// ---- receipts ----

QStringList czkReceiptBody(const QString& typedPaid, const QString& creditCaption,
                           const QString& balanceCaption) {
    // The amount is printed as typed, without reformatting. The balance caption is a complete line
    // and brings its own label.
    return {QStringLiteral("会员卡类型：储值卡"),
            QStringLiteral("本次实收金额：") + typedPaid + QStringLiteral("元"),
            QStringLiteral("实际冲入金额：") + creditCaption, balanceCaption};
}

QStringList jckReceiptBody(const QString& typedPaid, const QString& usesCaption,
                           const QString& remainingCaption) {
    return {QStringLiteral("会员卡类型：计次卡"),
            QStringLiteral("本次缴费金额：") + typedPaid + QStringLiteral("元"),
            QStringLiteral("本次冲入次数：") + usesCaption, remainingCaption};
}

}  // namespace recharge
