#include "core/levels.h"

#include "platform/db.h"

std::vector<MemberLevel> loadLevels(db::Database& d) {
    std::vector<MemberLevel> out;
    db::Query q =
        d.select(QStringLiteral("SELECT lvname, lvup, lvdown, zkl FROM mberlv ORDER BY rowid"));
    while (q.next())
        out.push_back(
            {q.text("lvname"), q.toInt64("lvup"), q.toInt64("lvdown"), q.toDouble("zkl")});
    return out;
}
