/*
 * Converts due times between three forms: what the dialogs collect, the shijian text kept for a
 * reminder, and what the lists show. The text's layout depends on the mode, so a builder and its
 * reader must change together. dueKeys() writes a day in the same layouts, which lets a plain text
 * comparison decide whether a reminder falls due; a lost leading zero would break the match.
 */
#include "contact/reminder.h"

namespace reminder {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A month or day typed into a box: one or two digits, blanks around them allowed; -1 otherwise.
int smallNumber(const QString& typed) {
    const QString t = typed.trimmed();
    // The length limit also means toInt() below cannot overflow.
    if (t.isEmpty() || t.size() > 2) return -1;
    // Signs are refused too, so "+5" gives -1.
    for (QChar c : t)
        if (c < u'0' || c > u'9') return -1;
    return t.toInt();
}

}  // namespace

DueKeys dueKeys(const QDate& today) {
    // Qt counts Monday as 1, hence the subtraction: a Wednesday, 3, becomes "2".
    return {today.toString(kDateFormat), today.toString(QStringLiteral("dd")),
            today.toString(QStringLiteral("MM-dd")), QString::number(today.dayOfWeek() - 1)};
}

QString modeText(int fangshi) {
    switch (fangshi) {
        case Once:
            return QStringLiteral("一次性");
        case Weekly:
            return QStringLiteral("每周");
        case Monthly:
            return QStringLiteral("每月");
        case Yearly:
            return QStringLiteral("每年");
        default:
            return QString();
    }
}

QString stateText(bool contacted) {
    return contacted ? QStringLiteral("已联系") : QStringLiteral("未联系");
}

QString timeText(int fangshi, const QString& shijian) {
    if (fangshi == Monthly) return shijian + QStringLiteral("日");
    if (fangshi != Weekly) return shijian;
    static const QString names = QStringLiteral("一二三四五六日");
    // Going through the flags puts the days in order and drops repeats: "4020" still shows 一三五.
    const std::array<bool, 7> days = weeklyDays(shijian);
    QString out;
    for (int i = 0; i < 7; ++i)
        if (days[i]) out += names[i];
    return out;
}

QString onceText(const QDate& date) {
    return date.toString(kDateFormat);
}

QString weeklyText(const std::array<bool, 7>& days) {
    QString out;
    for (int i = 0; i < 7; ++i)
        if (days[i]) out += QChar(u'0' + i);
    return out;
}

QString monthlyText(const QString& typed) {
    // The zero makes "5" equal the "dd" key "05". The range is not checked here.
    return typed.size() == 1 ? QStringLiteral("0") + typed : typed;
}

bool isMonthText(const QString& month) {
    const int m = smallNumber(month);
    return m >= 1 && m <= 12;
}

std::optional<QString> yearlyText(const QString& month, const QString& day) {
    const int m = smallNumber(month);
    // A -1 from either box needs no test of its own, because QDate refuses it as it does 0 or
    // February 30.
    const int d = smallNumber(day);
    // A leap year, so that 02-29 counts as a day of the year.
    if (!QDate(2000, m, d).isValid()) return std::nullopt;
    return QStringLiteral("%1-%2").arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
}

QDate onceDate(const QString& shijian, const QDate& today) {
    const QDate d = QDate::fromString(shijian, kDateFormat);
    return d.isValid() ? d : today;
}

std::array<bool, 7> weeklyDays(const QString& shijian) {
    std::array<bool, 7> days{};
    for (int i = 0; i < 7; ++i) days[i] = shijian.contains(QChar(u'0' + i));
    return days;
}

MonthDay yearlyParts(const QString& shijian) {
    const qsizetype dash = shijian.indexOf(u'-');
    // Without a hyphen the whole text goes to the month and the day stays empty.
    if (dash < 0) return {shijian, QString()};
    return {shijian.left(dash), shijian.mid(dash + 1)};
}

}  // namespace reminder
