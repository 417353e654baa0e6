/*
 * Asks for a constant from at most one row, since only the existence of a match matters.
 */
#include "settings/schemestore.h"

namespace schemestore {

db::Read<bool> inUse(db::Database& d, const QString& name) {
    return db::anyRow(
        d.select(QStringLiteral("SELECT 1 FROM mber WHERE fangshi = ? LIMIT 1"), name));
}

}  // namespace schemestore
