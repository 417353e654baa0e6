#pragma once
// The gift search of the exchange dialog and the one transaction of a confirmed exchange: the
// member's points, every gift's stock and the exchange records (extb).

#include <QDateTime>
#include <QString>
#include <vector>

#include "core/settings.h"
#include "platform/db.h"
#include "sales/exchangerules.h"

namespace exchangestore {

// Gifts whose id or name contains the text ("" finds every gift), in list order; or a failed
// read.
db::Read<std::vector<Gift>> findGifts(db::Database& d, const QString& text);

struct Exchange {
    QString userid;
    std::vector<exchange::Line> lines;
    QString admin;
    QDateTime now;
};
// What an exchange that did not fail came to.
enum class Outcome { Done, Refused, NoMember };
struct Exchanged {
    Outcome outcome = Outcome::Done;
    exchange::Plan plan;  // Done: what was written
    QString refusal;      // Refused: why
};
// Reads the member and the gifts inside one write transaction, plans from what it read, and
// writes the points, the stock and one record per line (keeping the gift's name), all or nothing.
db::Result<Exchanged> commitExchange(db::Database& d, const Exchange& x);

}  // namespace exchangestore
