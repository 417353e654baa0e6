#pragma once
// The files and folders of the program's data, handled without trusting what is found there: a
// named pipe, a device or a folder where a file is expected is refused before anything waits on
// it, reads stop at a bound, and folders are made for their owner alone.

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/db.h"

namespace files {

// What is at a path, links followed.
enum class Kind { Absent, Regular, Folder, Fifo, Device, Socket, Other };
Kind kindOf(const QString& path);
// Whether anything at all is at a path, a link that leads nowhere included.
bool present(const QString& path);

// "" when `path` is a regular file or nothing at all; otherwise the words that say what it is
// instead, naming it.
QString notRegular(const QString& path);
// The same for a file the program takes as its own under that very name (a lock, a file to be
// renamed into place): a link is refused too, whatever it leads to.
QString notPlainFile(const QString& path);

// The whole of a regular file of at most `maxBytes`, read without waiting on anything else: no
// row when nothing is there; refused, with words naming the file, when it is not a regular file,
// cannot be read or is longer.
db::Read<QByteArray> readSmall(const QString& path, qint64 maxBytes);

// Makes the folder `path` (and, `withParents`, any missing folder above it), each one for its
// owner alone whatever the umask. Folders that are already there keep their mode. Done when the
// folder is there; otherwise the words of why not, naming it.
db::Done makeFolder(const QString& path, bool withParents = false);

// Writes a new file for its owner alone (the mode given as it is created) and flushes it and its
// folder to the disk before it is done; nothing is left of it on failure. Refused when something
// is already there.
db::Done writeNew(const QString& path, const QByteArray& bytes);

// Flushes a file to the disk; or the system's words of why not.
db::Done syncFile(const QString& path);
// Flushes the folder holding `file`, so that a removal or a rename in it survives a power cut; or
// the system's words of why not. A file system that offers no folder flush at all (some shared
// folders of virtual machines, some network mounts) answers EINVAL or EBADF: nothing more can be
// done there, and the flush counts as done, as SQLite and PostgreSQL count it. Any other answer, an
// I/O error above all, is a failed write.
db::Done syncFolderOf(const QString& file);

// What a rename into place came to. `renamed` once the file has its new name, whatever failed
// after that: a step that happened is never told as undone. `done` fails, with the system's words,
// when the file could not be flushed or renamed (nothing changed), or when the folder could not be
// flushed after the rename.
struct [[nodiscard]] Placed {
    bool renamed = false;
    db::Done done;
};
// Renames `from` over `to` in one folder, in the order that survives a power cut: the file is
// flushed, then renamed, then its folder is flushed.
Placed renameIntoPlace(const QString& from, const QString& to);

// Test hook: runs with the path of each file or folder about to be flushed by the functions
// above, and answers 0 to flush it, or an errno that the flush then answers in place of the
// system (an empty hook removes it).
void setSyncHook(std::function<int(const QString& path)> hook);

}  // namespace files
