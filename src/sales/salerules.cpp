#include "sales/salerules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/shared.h"
#include "members/member.h"
#include "platform/numbers.h"

namespace sale {

bool isWalkIn(const QString& id) {
    return id == kWalkInId;
}

float GetMberZk(const QString& id, const std::optional<MemberFacts>& member, CzkJf czkjf,
                const std::vector<MemberLevel>& levels) {
    if (isWalkIn(id)) return 1.0f;
    if (!member) return kNoMember;
    if (czkjf == CzkJf::None && member->tp == CardKind::Czk) return 1.0f;
    const MemberLevel* lv = GetMberZkLevel(levels, member->scr);
    if (!lv) return kNoLevel;
    return static_cast<float>(lv->zkl / 100);
}

QString fmtSingle(float v) {
    // Seven significant digits are what single precision holds; the shortest text of that.
    return num::fmt(QString::number(v, 'g', 7).toDouble());
}

QString discountCaption(float f) {
    const QString prefix = QStringLiteral("当前会员折扣：");
    if (f >= 0) return prefix + fmtSingle(f * 100.0f) + QLatin1Char('%');
    if (f == kNoLevel) return prefix + QStringLiteral("不在规则范围内");
    return prefix;
}

PricedLine priceLine(float f, double xsdj, double zdzk, double qty) {
    PricedLine p;
    p.z = zdzk < static_cast<double>(f * 100.0f) ? f : static_cast<float>(zdzk / 100);
    p.unit = Round2(xsdj * static_cast<double>(p.z));
    p.total = lineTotal(p.unit, qty);
    return p;
}

QString rateCell(float z) {
    return fmtSingle(z * 100.0f) + QLatin1Char('%');
}

double lineTotal(double unit, double qty) {
    return Round2(unit * qty);
}

double goodsTotal(const std::vector<double>& lineTotals) {
    double t = 0;
    for (double v : lineTotals) t += v;
    return Round2(t);
}

bool cardEarns(CardKind tp, CzkJf czkjf) {
    return tp == CardKind::Jfk || czkjf == CzkJf::AtConsumption;
}

bool usableSale(double A, const std::vector<Line>& lines) {
    if (!num::usable(A)) return false;
    for (const Line& l : lines)
        if (!num::usable(l.qty) || !num::usable(l.total)) return false;
    return true;
}

QString stockShortage(const std::vector<Line>& lines, const GoodsLookup& goods) {
    std::vector<std::pair<QString, double>> needs;
    for (const Line& l : lines) {
        auto it = std::find_if(needs.begin(), needs.end(),
                               [&](const auto& n) { return n.first == l.id; });
        if (it == needs.end())
            needs.emplace_back(l.id, l.qty);
        else
            it->second += l.qty;
    }
    QString out;
    for (const auto& [id, qty] : needs) {
        const auto g = goods(id);
        if (g && g->kc - qty < 0) out += QStringLiteral("商品[%1|%2]库存不足！\n").arg(id, g->name);
    }
    return out;
}

namespace {
// v ≥ t for sums of amounts: a sum that misses the threshold only by the binary representation of
// its cents (462.04 + 37.96 against 500) has reached it.
bool reaches(double v, double t) {
    return v >= t - 1e-12 * std::max(1.0, std::fabs(t));
}
}  // namespace

qint64 salePoints(const PointsInput& in, const std::vector<Line>& lines, const GoodsLookup& goods) {
    if (!in.cardEarns || !in.autoup || !reaches(in.allcon + in.A, in.T)) return 0;
    double E = in.A;
    qint64 S = 0;
    for (const Line& l : lines) {
        const auto g = goods(l.id);
        if (!g || g->tsjf <= 0) continue;
        E = E - Round2(l.unit * l.qty);
        S = std::min(S + num::whole(static_cast<double>(g->tsjf) * l.qty), num::kWholeCap);
    }
    if (!reaches(in.allcon, in.T))
        E = reaches(in.allcon + E, in.T) ? std::max(0.0, in.allcon + E - in.T) : 0;
    if (in.Y != 0 && E > 0) return num::whole(E / in.Y) + S;
    return S;
}

std::optional<Payment> directPayment(bool storedValue, double bal, double R) {
    if (!storedValue) return Payment{bal, 0};
    if (R <= bal) return Payment{Round2(bal - R), R};  // kept in cents, as every amount
    return std::nullopt;
}

double cashPart(double bal, double R) {
    // Both are in cents; their difference is shown, and 10 - 9.99 must read 0.01.
    return Round2(R - bal);
}

QString shortBalanceQuestion(double bal, double R) {
    return QStringLiteral(
               "储值卡余额不足，是否使用储值卡余额和现金结合付款的方式？\n"
               "储值卡余额付款：%1元\n现金付款：%2元")
        .arg(num::fmt(bal), num::fmt(cashPart(bal, R)));
}

Payment cardPart(double bal, double c) {
    // The balance is kept in cents; the part recorded is what actually left it, so giving the
    // record back restores the balance to the cent whatever was typed.
    const double after = Round2(bal - c);
    return {after, Round2(bal - after)};
}

bool cardPartAllowed(double c, double bal, double due) {
    // Taking nothing is always allowed, whatever the balance holds. Compared in cents, as the
    // balance is written: typing back a balance shown to 15 digits never counts as an overdraft.
    if (c == 0) return true;
    return Round2(bal - c) >= 0 && Round2(due - c) >= 0;
}

std::optional<double> change(int option, bool cardBox, double c, double x, double due) {
    if (option == 2) return Round2(c + x - due);
    if (cardBox && option == 1) return Round2(c - due);
    if (!cardBox && option == 0) return Round2(x - due);
    return std::nullopt;
}

const XffxItem* cashbackScheme(bool storedValue, const QString& fangshi,
                               const std::vector<XffxItem>& schemes) {
    if (!storedValue || fangshi.isEmpty() || fangshi == kQujian) return nullptr;
    for (const XffxItem& x : schemes)
        if (x.name == fangshi) return &x;
    return nullptr;
}

void applyCashback(MemberMoney& m, const XffxItem* scheme, double A, double R) {
    if (!scheme || !(scheme->yuan1 > 0)) return;
    // Balance and carried spending are amounts in cents; left unrounded, 128.45 - 100 carries
    // 28.449999... and a later 71.55 would fall short of the step it reaches.
    const double U = Round2(m.yushu + R);
    if (U >= scheme->yuan1) {
        const double k = std::trunc(U / scheme->yuan1 * (1 + 1e-12));
        m.bal = Round2(m.bal + k * scheme->yuan2);
        m.yushu = Round2(Round2(A + m.yushu) - k * scheme->yuan1);
    } else {
        m.yushu = U;
    }
}

Settled settle(const MemberMoney& before, qint64 points, const Payment& pay, bool walkIn,
               const XffxItem* scheme, double A, double R) {
    Settled s;
    s.P = walkIn ? 0 : points;
    s.after = before;
    s.after.scr = before.scr + s.P;
    s.after.bal = pay.bal;
    applyCashback(s.after, scheme, A, R);
    if (walkIn) s.after = MemberMoney{};
    return s;
}

qint64 referrerPoints(bool on, const QString& jieshaoren, qint64 N, qint64 P) {
    if (!on || jieshaoren.isEmpty() || N == 0) return 0;
    return P / N;
}

Plan plan(const Order& o, const MemberState& m, const GoodsLookup& goods) {
    Plan p;
    if (o.stockCheck && !o.lines.empty()) {
        const QString shortage = stockShortage(o.lines, goods);
        if (!shortage.isEmpty()) {
            p.refusal = shortage + kStockRefusal;
            return p;
        }
    }
    const qint64 points =
        salePoints({o.cardEarns, m.autoup, m.allcon, o.A, o.T, o.Y}, o.lines, goods);
    std::optional<Payment> pay;
    if (!o.cardPart)
        pay = directPayment(o.storedValue, m.bal, o.R);
    else if (cardPartAllowed(*o.cardPart, m.bal, o.R))
        pay = cardPart(m.bal, *o.cardPart);
    if (!pay) {
        p.refusal = kBalanceChanged;
        return p;
    }
    p.pay = *pay;
    p.settled = settle({m.scr, m.bal, m.yushu}, points, *pay, o.walkIn,
                       cashbackScheme(o.storedValue, m.fangshi, o.schemes), o.A, o.R);
    p.referrer = m.jieshaoren;
    p.referrerGain = referrerPoints(o.referrerRule, m.jieshaoren, o.N, p.settled.P);
    return p;
}

}  // namespace sale
