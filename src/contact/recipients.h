#pragma once
// Which members the SMS window lists: the filters as the operator set them, read into a plain
// value, and the date rules behind them.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/cardkind.h"

namespace sms {

// The filters of one search; an unset optional is a filter that is off (or whose box does not
// hold a number). Dates stand for their start, 0:00.
struct RecipientFilter {
    std::optional<qint64> birthdayDays;             // the birthday within today and N days after
    std::optional<double> minAllcon;                // accumulated consumption at least this
    std::optional<QDate> joinedBefore, joinedFrom;  // createtime before / from that day
    std::optional<int> sex;                         // 1 男, 2 女
    std::optional<CardKind> tp;                     // card kind
    std::optional<QDate> lastconBefore;             // last consumption before that day
    std::optional<qint64> scrAbove, scrBelow;       // points strictly between
};

// One member of the recipient list.
struct Recipient {
    QString id, name, tel;
    CardKind tp = CardKind::Jfk;
    qint64 scr = 0;
    QString addr;
};
// Its row: card number, name, mobile number, card kind, points, address.
QStringList recipientRow(const Recipient& r);

// What the operator set in the window, as typed.
struct FilterInputs {
    bool shengri = false;
    QString haiyou;
    bool xiaofei = false;
    QString yuan;
    bool qian = false;
    QDate dtQian;
    bool hou = false;
    QDate dtHou;
    int sexIndex = 0;  // 0 不限, 1 男, 2 女
    int tpIndex = 0;   // 0 不限, then the card kinds in the order of their stored numbers
    bool tian = false;
    QString tianText;
    bool jifen = false;
    QString jfStart, jfEnd;
};

// The whole part (rounded down) of a box whose whole text is a decimal number; nothing otherwise.
std::optional<qint64> wholeNumber(const QString& text);

RecipientFilter readFilter(const FilterInputs& in, const QDate& today);

// Whether the birthday (month and day) comes within `days` days from today, today included,
// across the turn of the year. A birthday on 29 February falls on 28 February in other years.
bool birthdayWithin(const QDate& bday, const QDate& today, qint64 days);

}  // namespace sms
