#include "core/appdb.h"

#include <openssl/rand.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "core/paths.h"
#include "core/shopfile.h"
#include "core/settingsstore.h"
#include "core/shoplock.h"
#include "core/sysinfo.h"
#include "platform/background.h"
#include "platform/dbcopy.h"

namespace schema {
extern const char* const kSql;
}

namespace appdb {

namespace {
db::Database gConn;
QByteArray gKey;
ShopLock gLock;
}  // namespace

db::Database& conn() {
    return gConn;
}
ShopLock& shopLock() {
    return gLock;
}
QByteArray key() {
    return gKey;
}
const char* schemaSql() {
    return schema::kSql;
}

bool loadKey(bool createIfMissing, QByteArray* key, QString* error) {
    const QByteArray env = qgetenv("QUORIX_DB_KEY");
    if (!env.isEmpty()) {
        *key = env;
        return true;
    }
    QFile f(paths::keyFile());
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法读取数据库密钥文件 %1。").arg(f.fileName());
            return false;
        }
        *key = f.readAll().trimmed();
        if (key->isEmpty()) {
            *error = QStringLiteral("数据库密钥文件 %1 是空的。").arg(f.fileName());
            return false;
        }
        return true;
    }
    if (!createIfMissing) {
        *error = QStringLiteral("找不到数据库密钥文件 %1。").arg(f.fileName());
        return false;
    }
    unsigned char raw[32];
    if (RAND_bytes(raw, sizeof raw) != 1) {
        *error = QStringLiteral("无法生成数据库密钥。");
        return false;
    }
    const QByteArray k = QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toHex();
    // Owner-only from the first byte written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(k + '\n') != k.size() + 1 || !f.flush()) {
        *error = QStringLiteral("无法写入数据库密钥文件 %1。").arg(f.fileName());
        f.close();
        f.remove();
        return false;
    }
    *key = k;
    return true;
}

bool createFromSchema(const QString& path, const QByteArray& key, QString* error) {
    db::Database d;
    if (const db::Done created = d.create(path, key); !created) {
        *error = created.error();
        return false;
    }
    db::Done made;
    {
        db::Transaction t(d);
        made = t.begun();
        if (made) made = d.execScript(QString::fromUtf8(schema::kSql));
        if (made) made = t.commit();
    }
    if (!made) {
        *error = made.error();
        d.close();
        QFile::remove(path);
    }
    return !made.failed();
}

namespace {
// What a replacement of the live file cut short (a kill, a power cut) leaves beside it, by the step
// it reached: the copy under way, the finished copy (".new"), and the replaced file kept aside
// (".old") until the new one has passed its check after the swap.
QString freshOf(const QString& live) {
    return live + QStringLiteral(".new");
}
QString keptOf(const QString& live) {
    return live + QStringLiteral(".old");
}

// Whether a file serves as the shop: it opens with the key (a hot journal rolled back), passes the
// quick integrity check and holds the whole schema.
bool usable(const QString& file, const QByteArray& key) {
    db::Database d;
    if (!d.open(file, key) || !shopfile::checkIntegrity(d, true).good()) return false;
    const auto missing = shopfile::missingParts(d);
    return !missing.failed() && missing->isEmpty();
}

// Beside a live file that is there: the kept file goes back while the live one does not serve and
// it does; once the live file serves, the kept one goes. When neither serves, both stay for a
// person to look at. The copies of the interrupted replacement go in any case.
void settleInterrupted(const QString& live, const QByteArray& key) {
    const QString kept = keptOf(live);
    if (QFileInfo::exists(kept)) {
        QString ignored;
        if (usable(live, key))
            QFile::remove(kept);
        else if (usable(kept, key))
            gLock.renameIntoPlace(kept, live, &ignored);
    }
    QFile::remove(freshOf(live));
    db::Copy::removeLeftovers(freshOf(live));
}

// A timed or manual backup into the backup folder that was cut short leaves its unfinished copy.
void clearBackupLeftovers() {
    const auto stored = sysinfo::read(gConn, QStringLiteral("bakpath"));
    if (!stored || stored->isEmpty()) return;
    const QString folder = settingsstore::backupFolder(*stored);
    db::Copy::removeLeftovers(QDir(folder).filePath(QStringLiteral("quorix.zdb")));
}
}  // namespace

bool open(QString* error) {
    const QString dbPath = paths::dbFile();
    const QString tplPath = paths::templateFile();
    const QString kept = keptOf(dbPath);
    // Only the copy that holds the shop may settle what an interrupted replacement left: another
    // one may be in the middle of its own. Without a live file, the kept one is all there is.
    const bool claimed = gLock.claimed();
    QString ignored;
    if (claimed && !QFileInfo::exists(dbPath) && QFileInfo::exists(kept))
        gLock.renameIntoPlace(kept, dbPath, &ignored);
    const bool firstStart =
        !QFileInfo::exists(dbPath) && !QFileInfo::exists(tplPath) && !QFileInfo::exists(kept);
    if (!firstStart && !QFileInfo::exists(dbPath)) {
        *error = QStringLiteral("找不到数据库文件 %1，程序无法启动。").arg(dbPath);
        return false;
    }
    QByteArray k;
    if (!loadKey(firstStart, &k, error)) return false;
    if (firstStart) {
        if (!createFromSchema(tplPath, k, error)) return false;
        // The copy takes the template's owner-only mode.
        if (!QFile::copy(tplPath, dbPath)) {
            *error = QStringLiteral("无法创建数据库文件 %1。").arg(dbPath);
            return false;
        }
    }
    if (claimed) {
        if (!gLock.hold(dbPath)) {
            *error = ShopLock::kAlreadyRunning;
            return false;
        }
        settleInterrupted(dbPath, k);
    }
    if (const db::Done opened = gConn.open(dbPath, k); !opened) {
        *error = opened.error();
        return false;
    }
    // A shop written by an earlier version may still be readable by others.
    QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    gKey = k;
    if (claimed) clearBackupLeftovers();
    return true;
}

namespace {
// The copy is on the disk before it takes the live file's name, so a power cut right after the
// swap leaves the old file or the whole new one, never a truncated one.
bool syncFile(const QString& path, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (!ok) *error = QString::fromLocal8Bit(strerror(errno));
    if (fd >= 0) ::close(fd);
    return ok;
}
}  // namespace

namespace {
// The live file stays reachable under a second name while its replacement is tried.
bool keepAside(const QString& live, const QString& kept) {
    QFile::remove(kept);
    if (::link(QFile::encodeName(live).constData(), QFile::encodeName(kept).constData()) == 0)
        return true;
    // No hard links on this file system: a plain copy (the connection is closed).
    return QFile::copy(live, kept);
}

// A refusal of the source, or a failure of this computer, by what the copy met.
Replaced copyFailure(const db::Copy& copy, QString* message) {
    if (copy.sourceUnreadable()) {
        *message = shopfile::damaged(copy.error()).message;
        return Replaced::Refused;
    }
    if (copy.sourceBusy()) {
        *message = shopfile::busy().message;
        return Replaced::Refused;
    }
    *message = copy.error();
    return Replaced::Failed;
}
}  // namespace

Replaced replaceLive(const QString& source, const ReplaceProgress& progress, QString* message) {
    const QString live = gConn.isOpen() ? gConn.path() : paths::dbFile();
    const QString fresh = freshOf(live);
    const QString kept = keptOf(live);
    QFile::remove(fresh);

    // The source opens with our key and holds this program's tables, columns and settings rows.
    // Copied beside the live file, every page is read and its checksum tested on the way.
    {
        db::Database src;
        const shopfile::Check shape = shopfile::openAndCheckShape(src, source);
        if (!shape.good()) {
            *message = shape.message;
            return Replaced::Refused;
        }
        // Its pages are read once, in order: a large cache would only take long to give back.
        (void)src.execScript(QStringLiteral("PRAGMA cache_size = -2048;"));
        db::Copy copy(src, fresh, gKey);
        if (!copy.run(progress.copying)) return copyFailure(copy, message);
    }
    // The copy, as it is about to become the shop, passes SQLite's whole check.
    {
        const shopfile::Check whole = shopfile::checkFile(fresh, false, progress.checking);
        if (!whole.good() || !syncFile(fresh, message)) {
            if (!whole.good()) *message = whole.message;
            QFile::remove(fresh);
            return whole.good() ? Replaced::Failed : Replaced::Refused;
        }
    }

    gConn.close();
    QString why;
    if (!keepAside(live, kept) || !gLock.renameIntoPlace(fresh, live, &why)) {
        *message = why.isEmpty() ? QStringLiteral("无法保留原来的数据库文件 %1。").arg(live) : why;
        QFile::remove(fresh);
        QFile::remove(kept);
        (void)gConn.open(live, gKey);  // still the old file; a failure shows at the next read
        return Replaced::Failed;
    }
    // The new live file is whole (checked on a connection of its own, so the program's connection
    // stays closed until then), opens and is ours; otherwise the kept one goes back.
    if (progress.swapped) progress.swapped();
    shopfile::Check after = shopfile::checkFile(live, true, progress.checking);
    if (after.good()) {
        if (const db::Done opened = gConn.open(live, gKey); !opened) {
            after = shopfile::damaged(opened.error());
        } else {
            const auto missing = shopfile::missingParts(gConn);
            if (missing.failed() || !missing->isEmpty())
                after = shopfile::damaged(missing.failed() ? missing.error() : *missing);
        }
    }
    if (!after.good()) {
        gConn.close();
        QString back;
        const bool restored =
            gLock.renameIntoPlace(kept, live, &back) && !gConn.open(live, gKey).failed();
        *message = restored ? QStringLiteral("新的数据库文件无法使用，原来的数据库已经恢复。\n%1")
                                  .arg(after.message)
                            : QStringLiteral("新的数据库文件无法使用，原来的数据库保存在 %1。\n%2")
                                  .arg(kept, after.message);
        return Replaced::Failed;
    }
    // Hundreds of megabytes go back to the file system: beside the events too.
    background::run([&kept] { QFile::remove(kept); }, progress.checking);
    return Replaced::Done;
}

}  // namespace appdb
