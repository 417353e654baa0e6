#pragma once
// The administrators table. Passwords reach it only through here, hashed (or the no-password
// marker), so it never holds one as typed.

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

struct AdminRow {
    QString name;  // as stored
    QString pwd;   // the marker or a hash
    QString per;
};

namespace adminstore {

// The built-in administrator; recognised by exact comparison, letter case included.
inline const QString kBuiltIn = QStringLiteral("admin");
// Every right allowed: what a new administrator gets.
inline const QString kAllRights = QStringLiteral("1111111111");

// Every name, in table order; `ok` false when the read failed.
QStringList names(db::Database& d, bool* ok = nullptr);
// The row whose name equals `name` without regard to letter case.
std::optional<AdminRow> find(db::Database& d, const QString& name);

// Adds an administrator with every right; `typedPwd` is stored as password::forAdmin gives it.
bool add(db::Database& d, const QString& name, const QString& typedPwd);
// These change the row named `name` (letter case ignored); false when the write failed.
bool setRights(db::Database& d, const QString& name, const QString& per);
bool setPassword(db::Database& d, const QString& name, const QString& typedPwd);
// After a successful login: the password hashed again with today's rounds, only while the row
// still holds the hash `was` that was checked.
bool upgradePassword(db::Database& d, const QString& name, const QString& was,
                     const QString& typedPwd);
bool remove(db::Database& d, const QString& name);

}  // namespace adminstore
