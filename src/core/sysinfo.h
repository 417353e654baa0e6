#pragma once
// The settings keys of table sysinfo. Rows ship with the empty shop and are never inserted.

#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace sysinfo {

// The value of a key; nothing when its row is missing. A NULL value reads as "".
std::optional<QString> read(db::Database& d, const QString& key);
// Writes an existing key; false when the row is missing or the write failed.
bool write(db::Database& d, const QString& key, const QString& value);
// The same, telling a missing row from a failed write.
enum class Written { Yes, NoRow, Failed };
Written update(db::Database& d, const QString& key, const QString& value);
// "yes" exactly counts as on.
inline QString flag(bool on) {
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

}  // namespace sysinfo
