#pragma once
// What deleting a consumption record gives back to its member. The record's own card kind decides,
// never the card's kind today: a card turned from points to stored value since the sale gets back
// only the points of a points-card record.

#include <QString>
#include <optional>

#include "core/cardkind.h"

namespace sale {

// A consumption record as stored.
struct RecordTaken {
    CardKind contp = CardKind::Jfk;
    double xiaofei = 0;  // yuan, or the uses of a count-card record
    qint64 conscr = 0;   // points the record earned
    // The part of a stored-value sale paid from the balance, which every record holds: 0 when the
    // balance paid nothing (cash, or a card of another kind).
    double czkzf = 0;
};

// The member as read inside the deletion's transaction.
struct Holding {
    qint64 scr = 0;
    std::optional<double> bal;
    std::optional<qint64> cishu;
};

// The member's values after the deletion; a column without a value keeps what it holds.
struct GivenBack {
    qint64 scr = 0;
    std::optional<double> bal;
    std::optional<qint64> cishu;
};

// Either a refusal (a value would leave the 32-bit range of its column) or what to write.
struct RefundPlan {
    QString refusal;  // "" when the deletion may go on
    GivenBack after;
};

// A points-card record takes its points off; a stored-value record also puts back onto the
// balance what the balance paid, in cents; a count-card record puts its uses back and leaves the
// points alone. Points may go below zero.
RefundPlan planRefund(const RecordTaken& r, const Holding& m);

}  // namespace sale
