#include "core/shoplock.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "core/paths.h"

ShopLock::ShopLock() = default;
ShopLock::~ShopLock() = default;

bool ShopLock::claim() {
    release();
    auto path = std::make_unique<SingleInstance>(paths::lockFile());
    if (!path->acquire()) return false;
    // A file system without such locks still has the lock file.
    const QString live = paths::dbFile();
    if (QFileInfo::exists(live) && file_.lock(live) == FileLock::Result::Taken) return false;
    path_ = std::move(path);
    return true;
}

bool ShopLock::hold(const QString& live) {
    if (!claimed() || file_.holds(live)) return true;
    return file_.lock(live) != FileLock::Result::Taken;
}

namespace {
void syncFolderOf(const QString& file) {
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool ShopLock::renameIntoPlace(const QString& from, const QString& live, QString* error) {
    FileLock incoming;
    if (claimed() && !file_.holds(from) && incoming.lock(from) == FileLock::Result::Taken) {
        *error = kAlreadyRunning;
        return false;
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(live).constData()) !=
        0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    syncFolderOf(live);
    if (incoming.held()) file_ = std::move(incoming);
    return true;
}

void ShopLock::release() {
    file_.release();
    path_.reset();
}
