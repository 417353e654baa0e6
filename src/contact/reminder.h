#pragma once
// Reminders about members: when one falls due, how its due time is written in txtb.shijian, and
// the texts the reminder lists show. Plain functions over an explicit "today".

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace reminder {

// txtb.fangshi: the recurrence mode, also the position in the dialogs' mode box.
enum Mode { Once = 0, Weekly = 1, Monthly = 2, Yearly = 3 };

// The four texts a day is compared with: the date "yyyy-MM-dd", the day of the month "dd", the
// month and day "MM-dd", and the weekday digit, Monday "0" to Sunday "6".
struct DueKeys {
    QString date;
    QString day;
    QString monthDay;
    QString weekday;
};
DueKeys dueKeys(const QDate& today);

// List texts. Mode: "一次性", "每周", "每月", "每年", "" for any other value.
QString modeText(int fangshi);
QString stateText(bool contacted);  // "已联系" / "未联系"
// The due time as the management list shows it: weekly digits as weekday characters in week
// order ("024" shows 一三五), a monthly day followed by "日", the others unchanged.
QString timeText(int fangshi, const QString& shijian);

// Building shijian from the dialogs' mode controls.
QString onceText(const QDate& date);
QString weeklyText(const std::array<bool, 7>& days);  // digits of the ticked days, ascending
// A one-character day gets a leading "0"; any other text is kept as typed.
QString monthlyText(const QString& typed);
// Month and day texts as typed, "MM-dd"; nothing when they are not a day of the year. 02-29 is a
// day of the year (it falls due in leap years only).
std::optional<QString> yearlyText(const QString& month, const QString& day);
// Whether the text reads as a month (1-12); a day is checked together with its month.
bool isMonthText(const QString& month);

// Reading shijian back into the mode controls.
// The once date; `today` when the text is not a date.
QDate onceDate(const QString& shijian, const QDate& today);
// Which weekdays the text names: digit i anywhere ticks day i.
std::array<bool, 7> weeklyDays(const QString& shijian);
// Month and day texts: the parts before and after the first hyphen.
struct MonthDay {
    QString month;
    QString day;
};
MonthDay yearlyParts(const QString& shijian);

}  // namespace reminder
