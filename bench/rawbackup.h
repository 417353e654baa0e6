#pragma once
// SQLite's own online backup in one step into a new keyed file, and the whole check of a file:
// what a backup or a restore costs without the program around it. Connections keep the
// program's page cache.

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QString>

#include "core/appdb.h"

inline sqlite3* rawOpen(const QString& path, int flags) {
    sqlite3* h = nullptr;
    const QByteArray key = appdb::key();
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, nullptr) != SQLITE_OK ||
        sqlite3_key(h, key.constData(), key.size()) != SQLITE_OK ||
        sqlite3_exec(h, "PRAGMA cipher_page_size = 4096; PRAGMA cache_size = -131072;", nullptr,
                     nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return nullptr;
    }
    return h;
}

inline bool rawCopy(sqlite3* from, const QString& dest) {
    QFile::remove(dest);
    sqlite3* out = rawOpen(dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    bool ok = out != nullptr;
    if (ok) {
        sqlite3_backup* b = sqlite3_backup_init(out, "main", from, "main");
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        if (b) sqlite3_backup_finish(b);
    }
    sqlite3_close(out);
    return ok;
}

inline bool rawBackup(const QString& dest) {
    return rawCopy(appdb::conn().handle(), dest);
}

// A restore's work, raw: the backup copied beside the shop, and the copy checked whole.
inline bool rawRestore(const QString& backup, const QString& dest) {
    sqlite3* from = rawOpen(backup, SQLITE_OPEN_READONLY);
    bool ok = from && rawCopy(from, dest);
    sqlite3_close(from);
    sqlite3* check = ok ? rawOpen(dest, SQLITE_OPEN_READONLY) : nullptr;
    sqlite3_stmt* st = nullptr;
    ok = check &&
         sqlite3_prepare_v2(check, "PRAGMA integrity_check(20)", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW &&
         qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    sqlite3_close(check);
    QFile::remove(dest);
    return ok;
}
