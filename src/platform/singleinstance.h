#pragma once
// One running copy of the program per shop: a lock file that the first copy holds while it runs,
// and a lock on the database file itself, which every name of the file meets.

#include <QString>

#include "platform/db.h"

class SingleInstance {
public:
    // `lockPath`: a file that only copies of this program over the same data use.
    explicit SingleInstance(const QString& lockPath);
    ~SingleInstance();  // lets go, and removes the lock file
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Held, or Taken when another running process holds the lock. The lock is the kernel's
    // (flock on the lock file), so it ends with its process however that ends: a file left by a
    // copy that died, whatever it holds (empty, garbled, another process id), is taken over and
    // written anew with this process's id and host, for a person to read. The lock file is
    // readable by its owner only. Anything but a regular file in its place (a link, a folder, a
    // named pipe) or a file with another name too (a hard link) is refused at once, with words
    // that name it, and nothing is created or written.
    enum class Acquired { Held, Taken };
    db::Result<Acquired> acquire();

private:
    QString path_;
    int fd_ = -1;
};

// An advisory lock (flock) on a file itself, not on a name of it: a hard link in another folder, a
// symbolic link or a bind mount all reach the same lock. It lives on a descriptor of its own, so
// SQLite's locks on the same file (fcntl, per process) neither meet it nor drop it, and the kernel
// releases it when the process ends, however it ends.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Taken: another descriptor holds the file's lock (another copy of the program). Failed: not a
    // regular file, cannot be opened, or its file system keeps no such locks.
    enum class Result { Held, Taken, Failed };
    // Releases what was held, then locks `file`. Never waits.
    Result lock(const QString& file);
    bool held() const { return fd_ >= 0; }
    // Whether the file now at `path` is the one held (same device and inode).
    bool holds(const QString& path) const;
    void release();

private:
    int fd_ = -1;
};
