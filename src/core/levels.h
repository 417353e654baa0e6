#pragma once
// Member levels: a points range (both ends inclusive) and the share of the price the member pays.
// The list order is part of the rules: the first matching row wins.

#include <QString>
#include <vector>

namespace db {
class Database;
}

struct MemberLevel {
    QString name;
    qint64 lower = 0;  // "from", inclusive
    qint64 upper = 0;  // "to", inclusive
    double zkl = 100;  // percent of the price paid
};

// The levels in list order.
std::vector<MemberLevel> loadLevels(db::Database& d);
