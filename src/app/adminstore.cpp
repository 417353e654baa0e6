#include "app/adminstore.h"

#include "platform/db.h"

namespace adminstore {

QStringList names(db::Database& d) {
    QStringList out;
    db::Query q = d.select(QStringLiteral("SELECT adminname FROM admintb ORDER BY rowid"));
    while (q.next()) out << q.text("adminname");
    return out;
}

std::optional<AdminRow> find(db::Database& d, const QString& name) {
    db::Query q = d.select(
        QStringLiteral("SELECT adminname, adminpwd, adminper FROM admintb WHERE adminname = ?"), name);
    if (!q.next()) return std::nullopt;
    return AdminRow{q.text("adminname"), q.text("adminpwd"), q.text("adminper")};
}

}  // namespace adminstore
