/*
 * Takes and moves the two locks that keep a shop to one running copy. claim() drops whatever is
 * held, then takes the lock file, then the database's lock; path_ is set only when neither is
 * taken elsewhere, and claimed() reads it. Until then hold() and renameIntoPlace() take no lock.
 */
#include "core/shoplock.h"

#include <QFile>
#include <QFileInfo>

#include "core/paths.h"
#include "platform/files.h"

ShopLock::ShopLock() = default;
ShopLock::~ShopLock() = default;

db::Result<ShopLock::Claim> ShopLock::claim() {
    release();
    auto path = std::make_unique<SingleInstance>(paths::lockFile());
    const auto acquired = path->acquire();
    if (acquired.failed()) return acquired.failure();
    if (*acquired == SingleInstance::Acquired::Taken) return Claim::Taken;
    // A file system without such locks still has the lock file.
    const QString live = paths::dbFile();
    // On a first start there is no database to lock yet; hold() locks it once it exists.
    if (QFileInfo::exists(live) && file_.lock(live) == FileLock::Result::Taken) return Claim::Taken;
    path_ = std::move(path);
    return Claim::Held;
}

bool ShopLock::hold(const QString& live) {
    if (!claimed() || file_.holds(live)) return true;
    return file_.lock(live) != FileLock::Result::Taken;
}

files::Placed ShopLock::renameIntoPlace(const QString& from, const QString& live) {
    const auto refused = [](QString why) {
        return files::Placed{false, db::Error{std::move(why), 0}};
    };
    // SQLite would play a journal left beside the name onto whatever file takes it.
    for (const char* beside : {"-journal", "-wal"})
        if (const QString j = live + QLatin1String(beside); files::present(j))
            return refused(
                QStringLiteral("数据库文件 %1 旁边有未处理的日志文件 %2，不能把 %3 改名为它。")
                    .arg(live, j, from));
    FileLock incoming;
    if (claimed() && !file_.holds(from) && incoming.lock(from) == FileLock::Result::Taken)
        return refused(kAlreadyRunning);
    files::Placed placed = files::renameIntoPlace(from, live);
    // Until the rename has worked file_ keeps its old lock. A `from` that file_ already holds
    // leaves `incoming` empty, so file_ stays as it is.
    if (placed.renamed && incoming.held()) file_ = std::move(incoming);
    return placed;
}

void ShopLock::release() {
    file_.release();
    path_.reset();
}
