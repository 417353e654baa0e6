#pragma once
// The administrators table. Passwords reach it only through here, hashed (or the no-password
// marker), so it never holds one as typed.

#include <QString>
#include <QStringList>

#include "platform/db.h"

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

// Every name, in table order; or a failed read.
db::Read<QStringList> names(db::Database& d);
// The row whose name equals `name` without regard to letter case; no such row; or a failed read.
db::Read<AdminRow> find(db::Database& d, const QString& name);

// Adds an administrator with every right; `typedPwd` is stored as password::forAdmin gives it.
db::Done add(db::Database& d, const QString& name, const QString& typedPwd);
// These change the row named `name` (letter case ignored).
db::Done setRights(db::Database& d, const QString& name, const QString& per);
db::Done setPassword(db::Database& d, const QString& name, const QString& typedPwd);
// After a successful login: the password hashed again with today's rounds, only while the row
// still holds the hash `was` that was checked.
db::Done upgradePassword(db::Database& d, const QString& name, const QString& was,
                         const QString& typedPwd);
db::Done remove(db::Database& d, const QString& name);

}  // namespace adminstore
