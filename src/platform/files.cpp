/*
 * Calls POSIX directly, so that a failed system call can be told with its errno and with words
 * naming the path. Looking at a path goes through stat or lstat, whereas reading judges the
 * descriptor it has already opened. Writing and syncing meet in flush(), the one place where the
 * test hook can answer instead of fsync. A new file or a rename counts as done only after the file
 * and then its folder have been flushed, so that order must stay. The hook is a plain global
 * without a lock.
 */
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {
Kind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return Kind::Regular;
    if (S_ISDIR(mode)) return Kind::Folder;
    if (S_ISFIFO(mode)) return Kind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::Device;
    if (S_ISSOCK(mode)) return Kind::Socket;
    return Kind::Other;
}

// Regular and Absent would fall to the default words too, so callers sort those out before asking.
QString kindWords(Kind k) {
    switch (k) {
        case Kind::Folder:
            return QStringLiteral("文件夹");
        case Kind::Fifo:
            return QStringLiteral("命名管道");
        case Kind::Device:
            return QStringLiteral("设备文件");
        case Kind::Socket:
            return QStringLiteral("套接字");
        default:
            return QStringLiteral("特殊文件");
    }
}

QString notRegularWords(const QString& path, Kind k) {
    return QStringLiteral("不是普通文件（是%1）：%2").arg(kindWords(k), path);
}

// A refusal is decided here and not by the system, so there is no errno to pass on and the code is
// 0.
db::Error refusal(QString words) {
    return db::Error{std::move(words), 0};
}

std::function<int(const QString&)> gSyncHook;

// What fsync answers for `path`, open at `fd`: 0, or its errno.
int flush(const QString& path, int fd) {
    if (gSyncHook)
        if (const int e = gSyncHook(path); e != 0) return e;
    return ::fsync(fd) == 0 ? 0 : errno;
}
}  // namespace

Kind kindOf(const QString& path) {
    struct stat st;
    // Any failure of stat counts as absent, not just ENOENT: a link that leads nowhere and a path
    // below a folder that may not be searched both end here.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return Kind::Absent;
    return kindOfMode(st.st_mode);
}

bool present(const QString& path) {
    struct stat st;
    // lstat looks at the link itself, so a dangling link is present here although kindOf() calls
    // it Absent.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString notRegular(const QString& path) {
    const Kind k = kindOf(path);
    return k == Kind::Absent || k == Kind::Regular ? QString() : notRegularWords(path, k);
}

QString notPlainFile(const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (!S_ISLNK(st.st_mode)) return notRegularWords(path, kindOfMode(st.st_mode));
    // Only a link gets this far, and it is refused whatever it leads to. kindOf() follows it just
    // to word the message: a link to a folder is told as 是指向文件夹的符号链接.
    const Kind to = kindOf(path);
    const QString target = to == Kind::Absent    ? QStringLiteral("不存在的文件")
                           : to == Kind::Regular ? QStringLiteral("普通文件")
                                                 : kindWords(to);
    return QStringLiteral("不是普通文件（是指向%1的符号链接）：%2").arg(target, path);
}

db::Read<QByteArray> readSmall(const QString& path, qint64 maxBytes) {
    // Opened without waiting (a named pipe with no writer would hold the open for ever), and only
    // then asked what it is, so that what is read is what was looked at.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return db::fileFailure(QStringLiteral("无法读取文件：%1").arg(path), errno);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Kept before close, which may set errno itself.
        const int e = errno;
        ::close(fd);
        return db::fileFailure(QStringLiteral("无法读取文件：%1").arg(path), e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refusal(notRegularWords(path, kindOfMode(st.st_mode)));
    }
    QByteArray bytes;
    // One byte more than allowed is asked for, so that a file over the bound shows itself even if
    // it grows while being read. With maxBytes 10 the buffer holds 11: got = 10 at the end of the
    // file is accepted, got = 11 ends the loop and is refused.
    bytes.resize(maxBytes + 1);
    qint64 got = 0;
    while (got <= maxBytes) {
        // A read may bring less than asked for, so the loop goes on behind what has come until the
        // file ends or the bound is passed.
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(maxBytes + 1 - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return db::fileFailure(QStringLiteral("无法读取文件：%1").arg(path), e);
        }
        if (n == 0) break;
        got += n;
    }
    ::close(fd);
    if (got > maxBytes)
        return refusal(QStringLiteral("文件太大（超过 %1 字节）：%2").arg(maxBytes).arg(path));
    bytes.resize(got);
    return bytes;
}

db::Done makeFolder(const QString& path, bool withParents) {
    // An absolute, clean path lets the walk below drop one name at a time and end at the root,
    // which is its own parent.
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    // From the outermost folder that is missing inwards.
    QStringList missing;
    // With only /a present and /a/b/c wanted, the list becomes /a/b, /a/b/c. Without parents it
    // holds just /a/b/c, and mkdir then fails with ENOENT because /a/b is not there.
    for (QString at = target; kindOf(at) == Kind::Absent;) {
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        if (up == at || !withParents) break;
        at = up;
    }
    for (const QString& f : missing) {
        const QByteArray name = QFile::encodeName(f);
        // EEXIST is no failure, since another process may have made the folder after the look
        // above. The chmod runs only for a folder made here, so one that was already there keeps
        // its mode.
        if (::mkdir(name.constData(), 0700) == 0)
            ::chmod(name.constData(), 0700);  // the umask may have taken more than others' bits
        else if (errno != EEXIST)
            return db::fileFailure(QStringLiteral("无法创建文件夹：%1").arg(f), errno);
    }
    // What stands at the path now decides, because EEXIST does not prove a folder: a dangling link
    // is listed as missing, makes mkdir answer EEXIST and is still Absent here.
    switch (const Kind k = kindOf(target)) {
        case Kind::Folder:
            return {};
        case Kind::Absent:
            return refusal(QStringLiteral("无法创建文件夹：%1").arg(target));
        case Kind::Regular:
            return refusal(QStringLiteral("不是文件夹（是普通文件）：%1").arg(target));
        default:
            return refusal(QStringLiteral("不是文件夹（是%1）：%2").arg(kindWords(k), target));
    }
}

db::Done writeNew(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return db::fileFailure(QStringLiteral("无法写入文件：%1").arg(path), errno);
    qint64 written = 0;
    int e = 0;
    while (written < bytes.size()) {
        // A write may take only part of the bytes; the next round goes on behind what was taken.
        const ssize_t n = ::write(fd, bytes.constData() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            e = errno;
            break;
        }
        written += n;
    }
    // After a failed write there is no flush, so the first error is the one reported.
    if (e == 0) e = flush(path, fd);
    ::close(fd);
    if (e != 0) {
        ::unlink(name.constData());
        return db::fileFailure(QStringLiteral("无法写入文件：%1").arg(path), e);
    }
    // The new name itself lives in the folder, so without this flush a power cut could lose the
    // file although its bytes are on the disk. If it fails, the file is removed again.
    if (db::Done synced = syncFolderOf(path); !synced) {
        ::unlink(name.constData());
        return synced;
    }
    return {};
}

db::Done syncFile(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // A descriptor open for reading is enough for fsync.
    const int e = fd < 0 ? errno : flush(path, fd);
    if (fd >= 0) ::close(fd);
    if (e != 0) return db::fileFailure(QStringLiteral("无法写入文件：%1").arg(path), e);
    return {};
}

db::Done syncFolderOf(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The errno is taken before close can change it. The exemption below needs an opened folder:
    // EINVAL from fsync passes, but an errno from open is always a failure.
    const int e = fd < 0 ? errno : flush(folder, fd);
    if (fd >= 0) ::close(fd);
    // No folder flush on this file system: what was asked of the folder is all there is.
    const bool noFolderFlush = fd >= 0 && (e == EINVAL || e == EBADF);
    if (e != 0 && !noFolderFlush)
        return db::fileFailure(QStringLiteral("无法写入文件夹：%1").arg(folder), e);
    return {};
}

Placed renameIntoPlace(const QString& from, const QString& to) {
    Placed placed;
    placed.done = syncFile(from);
    // Nothing has touched `to` yet, so an existing file under that name stays as it was.
    if (placed.done.failed()) return placed;
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        placed.done = db::fileFailure(QStringLiteral("无法把 %1 改名为 %2").arg(from, to), errno);
        return placed;
    }
    // Set before the folder flush: if that fails, the caller gets renamed = true with a failed
    // done, and must look at both to know which file now bears the name.
    placed.renamed = true;
    placed.done = syncFolderOf(to);
    return placed;
}

void setSyncHook(std::function<int(const QString& path)> hook) {
    gSyncHook = std::move(hook);
}

}  // namespace files
