#pragma once
// Whether a database file can serve as the shop: it opens with the installation key, passes
// SQLite's integrity check, holds every table, column and index of the built-in schema and the
// settings rows the program reads, and nothing the program does not make (a trigger, a view, a
// table, an index or a column of its own would run or stay in the shop unseen). A restore and an
// initialisation check their source with it before anything is replaced, their copy again before
// the swap, and the new live file after it.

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
// The same, and what it holds beyond the built-in schema or defines otherwise: tables, columns,
// indexes, triggers and views the program does not make, indexes it lacks, each named.
db::Read<QString> schemaProblems(db::Database& d);

// Opens `file` read-only into `d` with the installation key and checks its whole schema and its
// settings rows: quick, before the operator is asked.
Check openAndCheckShape(db::Database& d, const QString& file);
// The check of the whole schema of an open database.
Check checkSchema(db::Database& d);

// SQLite's integrity check of an open database (the quick form leaves out comparing each index
// with its table).
Check checkIntegrity(db::Database& d, bool quick);
// The same check of a file, then the check of its whole schema, on a connection of its own opened
// read-only with the installation key, all of it on a thread of its own while `pump` runs on this
// one every few milliseconds.
Check checkFile(const QString& file, bool quick, const db::Pump& pump);

// The refusals of a file whose pages could not be read, and of one another program holds.
Check damaged(const QString& words);
Check busy();
// Of a file whose read failed: busy when another program holds it, damaged otherwise.
Check unreadable(const db::Status& failed);

}  // namespace shopfile
