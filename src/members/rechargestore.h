#pragma once
// The recharge records of stored-value cards (rectb) and count cards (jckcztb), and the one
// transaction of each recharge and of a points card's conversion.

#include <QDateTime>
#include <QString>
#include <optional>

#include "members/rechargerules.h"
#include "platform/db.h"

namespace rechargestore {

// What every recharge carries besides its amounts.
struct Recharge {
    QString id;
    recharge::PointRules rules;
    QDateTime now;
    QString admin;
    bool print = false;  // remembered in the print key of the card kind
};

struct CzkRecharge : Recharge {
    double qian = 0;  // the amount paid
    double hou = 0;   // the amount credited
};

struct JckRecharge : Recharge {
    double yuan = 0;  // the amount paid
    qint64 uses = 0;  // the uses added
};

// What a recharge that did not fail came to.
enum class Outcome { Done, Refused };
struct Recharged {
    Outcome outcome = Outcome::Done;
    recharge::Plan plan;  // what was written; its stop says why a refused recharge was not
    QString referrer;     // the member's referrer as read
    std::optional<qint64> referrerScr;  // the referrer's points, when the referrer was credited
};

// Reads the member inside the transaction, plans from that, and writes the member, the referrer's
// points, the record and the print choice: all of it or nothing.
db::Result<Recharged> commitCzk(db::Database& d, const CzkRecharge& r);
db::Result<Recharged> commitJck(db::Database& d, const JckRecharge& r);

// Turns a points card into a stored-value card with the scheme, reading the card inside the
// transaction; the plan holds the balance and the points it keeps (refused with NoMember when the
// card is gone).
db::Result<Recharged> convertToCzk(db::Database& d, const QString& id, const QString& fangshi);

}  // namespace rechargestore
