/*
 * Reads and updates one settings row at a time by its key. write() goes through update() and turns
 * a missing row into an error.
 */
#include "core/sysinfo.h"

#include "platform/db.h"

namespace sysinfo {

db::Read<QString> read(db::Database& d, const QString& key) {
    db::Query q = d.select(QStringLiteral("SELECT keyvalue FROM sysinfo WHERE infokey = ?"), key);
    if (!q.next()) return db::noRow<QString>(q);
    return q.text("keyvalue");
}

db::Result<Written> update(db::Database& d, const QString& key, const QString& value) {
    const db::Done w =
        d.exec(QStringLiteral("UPDATE sysinfo SET keyvalue = ? WHERE infokey = ?"), value, key);
    if (!w) return w.failure();
    // SQLite counts a matched row even when its value stays the same, so zero means the key has no
    // row.
    return d.changes() > 0 ? Written::Yes : Written::NoRow;
}

db::Done write(db::Database& d, const QString& key, const QString& value) {
    const auto w = update(d, key, value);
    if (w.failed()) return w.failure();
    if (w == Written::NoRow) return db::Error{QStringLiteral("数据库中缺少设置项“%1”").arg(key), 0};
    return {};
}

}  // namespace sysinfo
