#include "platform/singleinstance.h"

#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

SingleInstance::SingleInstance(const QString& lockPath) : path_(lockPath) {}

SingleInstance::~SingleInstance() {
    if (fd_ < 0) return;
    // Removed while still locked, and only while the name is still this file: a copy starting
    // meanwhile either meets the lock or makes a file of its own.
    struct stat mine, there;
    const QByteArray name = QFile::encodeName(path_);
    if (::fstat(fd_, &mine) == 0 && ::lstat(name.constData(), &there) == 0 &&
        mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
        ::unlink(name.constData());
    ::close(fd_);
}

db::Result<SingleInstance::Acquired> SingleInstance::acquire() {
    const QByteArray name = QFile::encodeName(path_);
    const auto unusable = [](const QString& what) {
        return db::Error{QStringLiteral("锁文件无法使用，%1").arg(what), 0};
    };
    const auto failed = [this](int e) {
        return db::fileFailure(QStringLiteral("无法锁定锁文件：%1").arg(path_), e);
    };
    // What is in the lock file's place says why it could not be opened as one, if it is not one.
    const auto refused = [&](int e) -> db::Error {
        if (const QString what = files::notPlainFile(path_); !what.isEmpty()) return unusable(what);
        return failed(e);
    };
    // A copy that ends removes its lock file: one that removed it between this open and this lock
    // leaves the lock on a file no one else finds, so the lock is taken again on the file now
    // there.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (const QString what = files::notPlainFile(path_); !what.isEmpty()) return unusable(what);
        // Never through a link, never waiting on a FIFO; not inherited by programs this one starts.
        const int fd =
            ::open(name.constData(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) return refused(errno);
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int e = errno;
            ::close(fd);
            return refused(e);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK) return Acquired::Taken;
            return failed(e);
        }
        struct stat there;
        if (::lstat(name.constData(), &there) != 0 || there.st_dev != st.st_dev ||
            there.st_ino != st.st_ino) {
            ::close(fd);
            continue;
        }
        // A second name of a file elsewhere: the note would overwrite that file. Asked of the
        // file opened, not of its name; one removed meanwhile is locked again as above.
        if (::fstat(fd, &st) != 0) {
            const int e = errno;
            ::close(fd);
            return failed(e);
        }
        if (st.st_nlink != 1) {
            ::close(fd);
            if (st.st_nlink == 0) continue;
            return unusable(QStringLiteral("是另一个文件的硬链接（这个文件共有 %1 个名字）：%2")
                                .arg(st.st_nlink)
                                .arg(path_));
        }
        // For a person to read: which process holds the shop, on which computer.
        ::fchmod(fd, 0600);
        const QByteArray note = QByteArray::number(::getpid()) + '\n' +
                                QSysInfo::machineHostName().toUtf8() + "\nquorix\n";
        if (::ftruncate(fd, 0) == 0) {
            const ssize_t written = ::pwrite(fd, note.constData(), note.size(), 0);
            (void)written;  // the lock holds whatever the note came to
        }
        fd_ = fd;
        return Acquired::Held;
    }
    return failed(EAGAIN);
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
