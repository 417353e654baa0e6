#pragma once
// The shop database: the one connection of the run, its key, and the first start.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db.h"

class ShopLock;

namespace appdb {

// The one connection, opened at start-up and kept for the run.
db::Database& conn();

// The run's hold on its shop: start-up claims it before the database is opened. While it is
// claimed, open() locks a database the first start creates, and puts back or clears what a
// replacement cut short left beside the live file and in the backup folder; a replacement moves
// the lock to the new file before that file takes the live name.
ShopLock& shopLock();
// The end of the run's hold: the connection closes first, then the shop is let go, so that a copy
// that takes the shop next never meets this one's connection on the file.
void close();

// The installation key: $QUORIX_DB_KEY, else the key file of the program folder (a regular file
// of at most a kilobyte). Only the first start of a new installation (no database and no
// template) creates the key file, with a random key readable by the owner alone, on the disk
// before any database is made with it. Never logged or shown.
db::Result<QByteArray> loadKey(bool createIfMissing);
QByteArray key();  // the key loaded by open()

// Before the shop is claimed: the program folder is a folder, and the files the start opens (the
// database and the journals beside it, the template, the key file, quorix.ini) are regular files
// or not there. Nothing is opened or made; a refusal names the file and what it is. quorix.ini is
// read here, once for the run.
db::Done checkFolder();

// Start-up: loads the key, creates template and database on the very first start, settles what
// an interrupted replacement left (a kept older file takes the shop's name only once it passes
// what a restore source passes), and opens the database. A failure says what is wrong in words
// for the operator.
db::Done open();

// Builds a new keyed empty shop from the compiled-in schema.
db::Done createFromSchema(const QString& path, const QByteArray& key);
const char* schemaSql();

// How far a replacement has come: the copy in pages, then the checks (no measure), then the
// live file kept aside (no measure), then the swap, after which the new live file is opened and
// checked again.
struct ReplaceProgress {
    std::function<void(int done, int total)> copying;
    db::Pump checking;
    db::Pump keeping;
    std::function<void()> swapped;
};
// What a replacement that did not fail came to.
struct Replaced {
    enum class Outcome { Done, Refused } outcome = Outcome::Done;
    QString refusal;  // Refused: why, for the operator
};
// Puts a copy of `source` in place of the live database. The source must open with the key, be
// this program's shop and nothing more (shopfile::openAndCheckShape) and, copied beside the live
// file, pass SQLite's whole integrity check and the same look at its schema before anything is
// replaced (Refused otherwise). The replaced file is kept until the new one has opened and passed
// the check again; on any failure it goes back and the connection reopens on it, and the failure
// says what went wrong. Should the old file not open again, the connection is left closed and the
// failure says where the old file is.
db::Result<Replaced> replaceLive(const QString& source, const ReplaceProgress& progress);

}  // namespace appdb
