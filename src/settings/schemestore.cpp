#include "settings/schemestore.h"

#include "platform/db.h"

namespace schemestore {

std::optional<bool> inUse(db::Database& d, const QString& name) {
    db::Query q = d.select(QStringLiteral("SELECT 1 FROM mber WHERE fangshi = ? LIMIT 1"), name);
    const bool found = q.next();
    if (!q.ok()) return std::nullopt;
    return found;
}

}  // namespace schemestore
