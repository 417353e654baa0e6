#pragma once
// Whether a database file can serve as the shop: it opens with the installation key, passes
// SQLite's integrity check, and holds every table and column of the built-in schema and the
// settings rows the program reads. A restore and an initialisation check their source with it
// before anything is replaced, and the new live file again after the swap.

#include <QString>

#include "platform/db.h"

namespace shopfile {

enum class Verdict { Good, Busy, NotOurs, Damaged, OtherSchema };

struct Check {
    Verdict verdict = Verdict::Good;
    QString message;  // for the operator; "" when good
    bool good() const { return verdict == Verdict::Good; }
};

// What the open database lacks of the built-in schema, in words for the operator ("" when
// nothing): missing tables, columns and settings rows, each named; or a failed read.
db::Read<QString> missingParts(db::Database& d);

// Opens `file` read-only into `d` with the installation key and checks its tables, columns and
// settings rows: quick, before the operator is asked.
Check openAndCheckShape(db::Database& d, const QString& file);

// SQLite's integrity check of an open database (the quick form leaves out comparing each index
// with its table).
Check checkIntegrity(db::Database& d, bool quick);
// The same check of a file, on a connection of its own opened read-only with the installation key,
// all of it on a thread of its own while `pump` runs on this one every few milliseconds.
Check checkFile(const QString& file, bool quick, const db::Pump& pump);

// The refusals of a file whose pages could not be read, and of one another program holds.
Check damaged(const QString& words);
Check busy();
// Of a file whose read failed: busy when another program holds it, damaged otherwise.
Check unreadable(const db::Status& failed);

}  // namespace shopfile
