#pragma once
// The settings keys of table sysinfo. Rows ship with the empty shop and are never inserted.

#include <QString>

#include "platform/db.h"

namespace sysinfo {

// The value of a key; no row when its row is missing; or a failed read. A NULL value reads as "".
db::Read<QString> read(db::Database& d, const QString& key);
// Writes an existing key, telling a missing row (nothing written) from a written one.
enum class Written { Yes, NoRow };
db::Result<Written> update(db::Database& d, const QString& key, const QString& value);
// The same for a key whose row must be there: a missing row fails too.
db::Done write(db::Database& d, const QString& key, const QString& value);
// "yes" exactly counts as on.
inline QString flag(bool on) {
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

}  // namespace sysinfo
