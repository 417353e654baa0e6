#pragma once
// One running copy of the program per shop, however the shop is reached. Two locks: the lock file
// in the program folder on its resolved path (a linked folder, another TMPDIR or HOME all lead to
// it, and it covers the first start, before the database exists), and a lock on the database file
// itself, which every name of the file meets (a linked database, a hard link in another folder, a
// bind mount). Both are taken before the database is opened and held for the run.

#include <QString>
#include <memory>

#include "platform/db.h"
#include "platform/files.h"
#include "platform/singleinstance.h"

class ShopLock {
public:
    // What a second copy says before it ends.
    static inline const QString kAlreadyRunning = QStringLiteral("澄峦会员管理系统已经启动！");

    ShopLock();
    ~ShopLock();

    // Held, or Taken when another running copy holds the shop of the program folder; refused,
    // with words that name it, when something other than a lock file is in the lock file's place.
    enum class Claim { Held, Taken };
    db::Result<Claim> claim();
    bool claimed() const { return path_ != nullptr; }
    // Whether the file now at `path` is the shop this copy holds.
    bool holds(const QString& path) const { return file_.holds(path); }
    // Locks the file now at `live` unless it is the one held (the database the first start has
    // just created). False when another copy holds it.
    bool hold(const QString& live);
    // Renames `from` over `live` (files::renameIntoPlace: flushed, renamed, its folder flushed).
    // A claimed shop locks `from` first, so the file that takes the live name is never one another
    // copy could open meanwhile; once renamed, the lock of the file it replaces is let go. Refused,
    // with nothing changed, while a journal lies beside `live`.
    files::Placed renameIntoPlace(const QString& from, const QString& live);
    void release();

private:
    std::unique_ptr<SingleInstance> path_;
    FileLock file_;
};
