#include "contact/recipients.h"

#include <algorithm>
#include <cmath>

#include "members/member.h"
#include "platform/numbers.h"

namespace sms {

namespace {
// Days far beyond any date a shop stores; keeps the date arithmetic in range.
constexpr qint64 kMaxDays = 1000000;

// This year's birthday, or the next one when it has passed.
QDate nextBirthday(const QDate& bday, const QDate& today) {
    for (int year = today.year();; ++year) {
        const bool leapDay = bday.month() == 2 && bday.day() == 29;
        const QDate d = leapDay && !QDate::isLeapYear(year) ? QDate(year, 2, 28)
                                                            : QDate(year, bday.month(), bday.day());
        if (d >= today) return d;
    }
}
}  // namespace

std::optional<qint64> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    if (!num::isNumber(t, true)) return std::nullopt;
    const double v = std::floor(num::leading(t, true));
    // A text of absurd size reads as the largest whole number the filters can use.
    constexpr double kLimit = 1e15;
    return static_cast<qint64>(std::clamp(v, -kLimit, kLimit));
}

bool birthdayWithin(const QDate& bday, const QDate& today, qint64 days) {
    if (!bday.isValid() || days < 0) return false;
    return today.daysTo(nextBirthday(bday, today)) <= days;
}

QStringList recipientRow(const Recipient& r) {
    return {r.id, r.name, r.tel, kindName(r.tp), QString::number(r.scr), r.addr};
}

RecipientFilter readFilter(const FilterInputs& in, const QDate& today) {
    RecipientFilter f;
    if (in.shengri) f.birthdayDays = wholeNumber(in.haiyou);
    if (in.xiaofei) f.minAllcon = num::leading(in.yuan);
    if (in.qian) f.joinedBefore = in.dtQian;
    if (in.hou) f.joinedFrom = in.dtHou;
    if (in.sexIndex > 0) f.sex = in.sexIndex;
    if (in.tpIndex > 0) f.tp = kindOf(in.tpIndex - 1);
    if (in.tian) {
        if (const auto n = wholeNumber(in.tianText))
            f.lastconBefore = today.addDays(std::clamp(-*n, -kMaxDays, kMaxDays));
    }
    if (in.jifen) {
        const auto a = wholeNumber(in.jfStart), b = wholeNumber(in.jfEnd);
        if (a && b) {
            f.scrAbove = *a;
            f.scrBelow = *b;
        }
    }
    return f;
}

}  // namespace sms
