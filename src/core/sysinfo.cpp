#include "core/sysinfo.h"

#include "platform/db.h"

namespace sysinfo {

db::Read<QString> read(db::Database& d, const QString& key) {
    db::Query q = d.select(QStringLiteral("SELECT keyvalue FROM sysinfo WHERE infokey = ?"), key);
    if (!q.next()) return q.ok() ? db::Read<QString>() : db::Read<QString>::failure(d.lastError());
    return q.text("keyvalue");
}

Written update(db::Database& d, const QString& key, const QString& value) {
    if (!d.exec(QStringLiteral("UPDATE sysinfo SET keyvalue = ? WHERE infokey = ?"), value, key))
        return Written::Failed;
    return d.changes() > 0 ? Written::Yes : Written::NoRow;
}

bool write(db::Database& d, const QString& key, const QString& value) {
    return update(d, key, value) == Written::Yes;
}

}  // namespace sysinfo
