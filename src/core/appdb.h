#pragma once
// The shop database: the one connection of the run, its key, and the first start.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/db.h"

namespace appdb {

// The one connection, opened at start-up and kept for the run.
db::Database& conn();

// The installation key: $QUORIX_DB_KEY, else the key file of the program folder. Only the first
// start of a new installation (no database and no template) creates the key file, with a random
// key readable by the owner alone. Never logged or shown.
bool loadKey(bool createIfMissing, QByteArray* key, QString* error);
QByteArray key();  // the key loaded by open()

// Start-up: loads the key, creates template and database on the very first start, and opens the
// database. On failure `error` says what is wrong in words for the operator.
bool open(QString* error);

// Builds a new keyed empty shop from the compiled-in schema.
bool createFromSchema(const QString& path, const QByteArray& key, QString* error);
const char* schemaSql();

// Every table an intact database of this program holds.
const QStringList& tableNames();

// Replaces the live database by a copy of `source` (already checked by the caller): the copy is
// made beside the live file, the connection is closed, the copy renamed over the live file and the
// connection reopened.
bool replaceLive(const QString& source, QString* error);

}  // namespace appdb
