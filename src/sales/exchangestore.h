#pragma once
// The gift search of the exchange dialog and the one transaction of a confirmed exchange: the
// member's points, every gift's stock and the exchange records (extb).

#include <QDateTime>
#include <QString>
#include <vector>

#include "core/settings.h"
#include "sales/exchangerules.h"

namespace db {
class Database;
}

namespace exchangestore {

// Gifts whose id or name contains the text ("" finds every gift), in list order; false on a
// failed read.
bool findGifts(db::Database& d, const QString& text, std::vector<Gift>* gifts);

struct Exchange {
    QString userid;
    std::vector<exchange::Line> lines;
    QString admin;
    QDateTime now;
};
enum class Outcome { Done, Refused, NoMember, Failed };
// Reads the member and the gifts inside one write transaction, plans from what it read, and
// writes the points, the stock and one record per line (keeping the gift's name), all or nothing.
// Done: `plan` holds what was written. Refused: `message` says why. Failed: `message` holds the
// database's words.
Outcome commitExchange(db::Database& d, const Exchange& x, exchange::Plan* plan, QString* message);

}  // namespace exchangestore
