#pragma once
// The rules of exchanging points for gifts: picking gift lines, their total, and the plan of a
// confirmed exchange from the member's points and the gifts' stock as read. Points and quantities
// are worked in 64 bits; what goes into a 32-bit column is refused when it does not fit.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace exchange {

// One gift line of the dialog; a gift id stands on one line at most.
struct Line {
    QString id;
    QString name;
    qint64 ndscr = 0;  // points for one piece
    qint64 qty = 0;
    qint64 points() const { return ndscr * qty; }
    friend bool operator==(const Line&, const Line&) = default;
};

// A gift picked with the quantity box's text: its quantity joins the line of the same id, or a new
// line is appended. `row` is the line changed; otherwise `refusal` says why nothing changed.
struct Picked {
    int row = -1;
    QString refusal;
};
Picked pick(std::vector<Line>& lines, const QString& id, const QString& name, qint64 ndscr,
            const QString& qtyText);

qint64 total(const std::vector<Line>& lines);
// "总共需要积分：" and the total.
QString totalCaption(qint64 total);

// What a confirmed exchange writes: the member's points after it and each gift's stock after it
// (a gift that is no longer listed keeps no stock and is passed over; its line is still
// recorded). Or the refusal, with nothing written.
struct StockAfter {
    QString id;
    qint64 kc = 0;
};
struct Plan {
    qint64 scr = 0;
    std::vector<StockAfter> stock;
};
struct Verdict {
    std::optional<Plan> plan;
    QString refusal;
};
// `stockOf` answers a gift id with its stock; nothing when the gift is gone.
using StockLookup = std::function<std::optional<qint64>(const QString& id)>;
Verdict plan(const std::vector<Line>& lines, qint64 scr, const StockLookup& stockOf);

}  // namespace exchange
