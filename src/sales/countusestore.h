#pragma once
// The one transaction of a count-card use: the member's remaining uses and last consumption, and a
// consumption record of kind 2.

#include <QDateTime>
#include <QString>

#include "platform/db.h"
#include "sales/countuserules.h"

namespace countusestore {

struct Use {
    QString id;
    qint64 uses = 0;
    QString ps;
    QDateTime now;
    QString admin;
};

// What a use that did not fail came to.
enum class Outcome { Done, NoMember, Refused };
struct Used {
    Outcome outcome = Outcome::Done;
    countuse::Refusal refusal = countuse::Refusal::None;  // why it was refused
    qint64 remaining = 0;                                 // the uses left after it
};

// Reads the remaining uses inside the transaction and takes the uses from them, so a use recorded
// meanwhile is never overwritten; all of it or nothing.
db::Result<Used> commitUse(db::Database& d, const Use& use);

}  // namespace countusestore
