#pragma once
// The administrators table.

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

// Every name, in table order.
QStringList names(db::Database& d);
// The row whose name equals `name` without regard to letter case.
std::optional<AdminRow> find(db::Database& d, const QString& name);

}  // namespace adminstore
