/*
 * Holds the rules of the member dialog apart from its widgets: it builds scheme entries from the
 * settings, makes a date of three texts and judges a filled-in Input. check uses birthDate for the
 * date boxes and stops at the first refusal, so the order of its tests decides which message
 * appears. Settings are only read, and an empty result from check means that nothing was refused.
 */
#include "members/memberform.h"

#include "core/settings.h"
#include "members/member.h"
#include "platform/numbers.h"

namespace memberform {

std::vector<SchemeEntry> czkEntries(const Settings& s) {
    std::vector<SchemeEntry> out;
    if (s.ChQjfx) out.push_back({kIntervalEntry, kQujian});
    for (const SchemeRow& row : s.lvCzfa())
        out.push_back({QStringLiteral("|储值卡|") + row.name + QLatin1Char('|'), row.name});
    return out;
}

std::vector<SchemeEntry> jckEntries(const Settings& s) {
    std::vector<SchemeEntry> out;
    for (const JckScheme& j : s.lvJck)
        out.push_back({QStringLiteral("|计次卡|") + j.name + QLatin1Char('|'), j.name});
    return out;
}

std::optional<QDate> birthDate(const QString& year, const QString& month, const QString& day) {
    auto whole = [](const QString& t) -> int {
        // Four characters at most keep toInt within range. A decimal point is refused here because
        // toInt would turn "1.5" into 0.
        if (t.isEmpty() || t.size() > 4 || !num::isNumber(t) || t.contains(u'.')) return -1;
        return t.toInt();
    };
    const int y = whole(year), m = whole(month), d = whole(day);
    // Years below 100 are refused, which also catches the -1 of an unreadable box. A bad month or
    // day fails in isValid below, as does 2023-2-29.
    if (y < 100) return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<Refusal> check(const Input& in, const Settings& s, bool adding) {
    if (in.id.trimmed().isEmpty()) return Refusal{QStringLiteral("会员卡号必须填写！"), Focus::Id};
    if (in.kind != CardKind::Jfk && in.schemeEntry.isEmpty())
        return Refusal{QStringLiteral("请选择优惠方案！")};
    if (!birthDate(in.year, in.month, in.day)) return Refusal{QStringLiteral("出生日期不正确！")};
    if (in.kind == CardKind::Czk && s.Mustbep && in.pwd.isEmpty())
        return Refusal{QStringLiteral("根据系统的设置，储值卡会员必须设置密码！"), Focus::Pwd};
    if (in.kind == CardKind::Jck && s.chJckPwd && in.pwd.isEmpty())
        return Refusal{QStringLiteral("根据系统的设置，计次卡会员必须设置密码！"), Focus::Pwd};
    // The two passwords are not compared for a points card, so a difference there does not block
    // the save.
    if (in.kind != CardKind::Jfk && in.pwd != in.pwd2)
        return Refusal{QStringLiteral("两次密码输入的不一致！")};
    // Points and uses go into 32-bit columns: a larger number is refused, never cut.
    if (!num::fit32(num::leadingWhole(in.points)))
        return Refusal{QStringLiteral("会员积分不能大于%1！").arg(num::kMax32), Focus::Points};
    // Uses count only for a count card and the amount only for a stored-value card, so text left
    // in the other kind's box does no harm.
    if (in.kind == CardKind::Jck && !num::fit32(num::leadingWhole(in.uses)))
        return Refusal{QStringLiteral("可用次数不能大于%1！").arg(num::kMax32), Focus::Uses};
    if (in.kind == CardKind::Czk && !num::usable(num::leading(in.amount)))
        return Refusal{QStringLiteral("储值金额不正确！"), Focus::Amount};
    // A card of a kind that has since been switched off can still be edited, because this test is
    // skipped unless adding.
    if (adding && !s.chMode[storedKind(in.kind)])
        return Refusal{kindName(in.kind) +
                       QStringLiteral("模式没有启用，请在系统设置中启用此类型会员卡模式后再增加此类"
                                      "型的会员卡！")};
    return std::nullopt;
}

}  // namespace memberform
