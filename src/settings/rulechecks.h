#pragma once
// The checks of the rule dialogs of the settings window (levels, recharge intervals, gifts,
// stored-value and count-card schemes, candidate amounts per point), and how their boxes are read.
// Every number a dialog accepts is one number that its column can hold, so the save never meets a
// cell it cannot write.

#include <QString>
#include <QStringList>
#include <optional>

namespace rules {

// What a dialog refuses: the message, and the box (by its place in the dialog's focus order) that
// gets the focus with its text selected; -1 leaves the focus where it is.
struct Refusal {
    QString text;
    int box = -1;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};
using Check = std::optional<Refusal>;

// A box holding one number (blanks around it allowed), or nothing: "9.5.5", "." and "5元" are not
// numbers.
std::optional<double> number(const QString& text);
// A box holding a whole number of digits that fits a 32-bit column, or nothing.
std::optional<qint64> whole32(const QString& text);
// The text with the spaces at both ends cut off, as the dialogs have always trimmed.
QString trimSpaces(const QString& text);

// The level dialog; boxes: 0 name, 1 from, 2 to, 3 rate. `names` are the listed levels'.
Check checkLevel(bool adding, const QString& name, const QString& from, const QString& to,
                 const QString& rate, const QStringList& names);

// The interval dialog; boxes: 0 lower bound, 1 upper bound, 2 percentage.
Check checkInterval(const QString& lower, const QString& upper, const QString& ratio);

// The gift dialog; boxes: 0 id, 1 name, 2 points, 3 stock. `ids` are the listed gifts'; `editing`
// is the row being edited (its own id is no duplicate), -1 when adding.
Check checkGift(const QString& id, const QString& name, const QString& points, const QString& stock,
                const QStringList& ids, int editing);

// The stored-value scheme dialog; boxes: 0 name, 1 step, 2 cashback, 3 percentage. Only the boxes
// of the chosen kind count. `names` are the names of both kinds; `bl` comes trimmed.
Check checkCzfa(bool adding, bool consumption, const QString& name, const QString& yuan1,
                const QString& yuan2, const QString& bl, const QStringList& names);

// The count-card scheme dialog; boxes: 0 name, 1 price, 2 uses.
Check checkJck(bool adding, const QString& name, const QString& yuan, const QString& cishu,
               const QStringList& names);

// The candidate-amount dialog; box 0 is the amount. `mainRate` is the text of the main rate box
// as it stands; `items` are the listed candidates' texts.
Check checkMore(const QString& yuan, const QString& mainRate, const QStringList& items);

// A sale divides its amount by the yuan per point: the main rate and every candidate refuse 0.
inline const QString kZeroRate = QStringLiteral("每获得1积分需要的消费金额不能为0元！");

// A candidate as the list shows it: 5 -> "5元获得1积分".
QString moreItem(const QString& yuan);

}  // namespace rules
