#pragma once
// The rules of the member dialog: its scheme entries, the birth date of its three boxes, and the
// checks of its save button, in the order the operator meets them.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/cardkind.h"

struct Settings;

namespace memberform {

// An entry of a scheme box: its text, a kind tag, the scheme name and a closing "|"
// ("|储值卡|name|", "|计次卡|name|", or the interval entry), and what fangshi stores when it is
// chosen: the scheme name, or "*qujian*" for the interval entry.
inline const QString kIntervalEntry = QStringLiteral("|充值时按照金额区间返现|");
struct SchemeEntry {
    QString text;
    QString fangshi;
};
// The stored-value schemes: the interval entry first while the interval cashback is on, then
// every scheme in list order.
std::vector<SchemeEntry> czkEntries(const Settings& s);
// The count-card schemes in list order.
std::vector<SchemeEntry> jckEntries(const Settings& s);

// Year, month and day boxes as one date; nothing when they do not form a valid date.
std::optional<QDate> birthDate(const QString& year, const QString& month, const QString& day);

// The boxes of the dialog as the save button reads them.
struct Input {
    QString id;
    CardKind kind = CardKind::Jfk;
    QString schemeEntry;  // "" when none is chosen
    QString year, month, day;
    QString pwd, pwd2;  // an untouched placeholder counts as the stored password
    QString points;
    QString uses;
    QString amount;
};

enum class Focus { None, Id, Pwd, Points, Uses, Amount };
struct Refusal {
    QString text;
    Focus focus = Focus::None;  // the box that gets the focus, its text selected
};

// The checks before anything is looked up or written. The card-kind mode applies only when adding.
std::optional<Refusal> check(const Input& in, const Settings& s, bool adding);

}  // namespace memberform
