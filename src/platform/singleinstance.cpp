#include "platform/singleinstance.h"

#include <QFile>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

SingleInstance::SingleInstance(const QString& lockPath)
    : lock_(std::make_unique<QLockFile>(lockPath)) {
    lock_->setStaleLockTime(0);  // stale only when its process is gone
}

db::Result<SingleInstance::Acquired> SingleInstance::acquire() {
    // The lock file of a copy holds its process id, host and name: a few dozen bytes. Whatever is
    // in its place is read whole by the lock, so it is looked at first.
    constexpr qint64 kMaxLockFile = 4096;
    const QString path = lock_->fileName();
    if (const auto held = files::readSmall(path, kMaxLockFile); held.failed())
        return db::Error{QStringLiteral("锁文件无法使用，%1").arg(held.error()), 0};
    if (lock_->tryLock(0)) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return Acquired::Held;
    }
    switch (lock_->error()) {
        case QLockFile::LockFailedError:
            return Acquired::Taken;
        case QLockFile::PermissionError:
            return db::Error{QStringLiteral("无法创建锁文件（没有权限）：%1").arg(path), 0};
        default:
            return db::Error{QStringLiteral("无法创建锁文件：%1").arg(path), 0};
    }
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::Result FileLock::lock(const QString& file) {
    release();
    // Non-blocking, so a FIFO in the file's place cannot hold the open; not inherited by programs
    // this one starts, which would keep the lock after it ends.
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Result::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return taken ? Result::Taken : Result::Failed;
    }
    fd_ = fd;
    return Result::Held;
}

bool FileLock::holds(const QString& path) const {
    struct stat mine, there;
    return fd_ >= 0 && ::fstat(fd_, &mine) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &there) == 0 &&
           mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

void FileLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor of the open file releases its lock
    fd_ = -1;
}
