#pragma once
// The one transaction of a count-card use: the member's remaining uses and last consumption, and a
// consumption record of kind 2.

#include <QDateTime>
#include <QString>

#include "sales/countuserules.h"

namespace db {
class Database;
}

namespace countusestore {

struct Use {
    QString id;
    qint64 uses = 0;
    QString ps;
    QDateTime now;
    QString admin;
};

enum class Outcome { Done, NoMember, Refused, Failed };
struct Result {
    Outcome outcome = Outcome::Failed;
    countuse::Refusal refusal = countuse::Refusal::None;  // why it was refused
    qint64 remaining = 0;                                 // the uses left after it
};

// Reads the remaining uses inside the transaction and takes the uses from them, so a use recorded
// meanwhile is never overwritten; all of it or nothing. A failed read or write leaves the
// database's words in its lastError().
Result commitUse(db::Database& d, const Use& use);

}  // namespace countusestore
