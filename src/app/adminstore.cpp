/*
 * Reads and writes the administrators' rows in admintb, one statement a call with the values
 * bound. Typed passwords go through password::forAdmin before they are stored, while find returns
 * the password as stored.
 */
#include "app/adminstore.h"

#include "core/password.h"
#include "platform/db.h"

namespace adminstore {

db::Read<QStringList> names(db::Database& d) {
    QStringList out;
    db::Query q = d.select(QStringLiteral("SELECT adminname FROM admintb ORDER BY rowid"));
    while (q.next()) out << q.text("adminname");
    // The loop also ends when a step fails, so a list cut short must not pass for the whole one.
    if (!q.ok()) return q.failure();
    return out;
}

db::Read<AdminRow> find(db::Database& d, const QString& name) {
    db::Query q = d.select(
        QStringLiteral("SELECT adminname, adminpwd, adminper FROM admintb WHERE adminname = ?"),
        name);
    if (!q.next()) return db::noRow<AdminRow>(q);
    return AdminRow{q.text("adminname"), q.text("adminpwd"), q.text("adminper")};
}

db::Done add(db::Database& d, const QString& name, const QString& typedPwd) {
    return d.exec(
        QStringLiteral("INSERT INTO admintb (adminname, adminpwd, adminper) VALUES (?, ?, ?)"),
        name, password::forAdmin(typedPwd), kAllRights);
}

// A name that is not in the table matches no row, which SQL does not count as an error.
db::Done setRights(db::Database& d, const QString& name, const QString& per) {
    return d.exec(QStringLiteral("UPDATE admintb SET adminper = ? WHERE adminname = ?"), per, name);
}

db::Done setPassword(db::Database& d, const QString& name, const QString& typedPwd) {
    return d.exec(QStringLiteral("UPDATE admintb SET adminpwd = ? WHERE adminname = ?"),
                  password::forAdmin(typedPwd), name);
}

db::Done upgradePassword(db::Database& d, const QString& name, const QString& was,
                         const QString& typedPwd) {
    // The stored value `was` is part of the condition: if the password has changed since it was
    // read, no row matches and the newer one stays.
    return d.exec(
        QStringLiteral("UPDATE admintb SET adminpwd = ? WHERE adminname = ? AND adminpwd = ?"),
        password::forAdmin(typedPwd), name, was);
}

db::Done remove(db::Database& d, const QString& name) {
    return d.exec(QStringLiteral("DELETE FROM admintb WHERE adminname = ?"), name);
}

}  // namespace adminstore
