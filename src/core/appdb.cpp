#include "core/appdb.h"

#include <openssl/rand.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/install.h"
#include "core/paths.h"
#include "core/shopfile.h"
#include "core/settingsstore.h"
#include "core/shoplock.h"
#include "core/sysinfo.h"
#include "platform/background.h"
#include "platform/dbcopy.h"
#include "platform/files.h"
#include "platform/singleinstance.h"

namespace schema {
extern const char* const kSql;
}

namespace appdb {

namespace {
// A key file holds a few dozen characters.
constexpr qint64 kMaxKeyFile = 1024;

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
void close() {
    gConn.close();
    gLock.release();
}
QByteArray key() {
    return gKey;
}
const char* schemaSql() {
    return schema::kSql;
}

db::Result<QByteArray> loadKey(bool createIfMissing) {
    const QByteArray env = qgetenv("QUORIX_DB_KEY");
    if (!env.isEmpty()) return env;
    const QString file = paths::keyFile();
    const auto stored = files::readSmall(file, kMaxKeyFile);
    if (stored.failed())
        return db::Error{QStringLiteral("数据库密钥文件无法使用，%1").arg(stored.error()), 0};
    if (stored) {
        const QByteArray k = stored->trimmed();
        if (k.isEmpty())
            return db::Error{QStringLiteral("数据库密钥文件 %1 是空的。").arg(file), 0};
        return k;
    }
    if (!createIfMissing)
        return db::Error{QStringLiteral("找不到数据库密钥文件 %1。").arg(file), 0};
    unsigned char raw[32];
    if (RAND_bytes(raw, sizeof raw) != 1)
        return db::Error{QStringLiteral("无法生成数据库密钥。"), 0};
    const QByteArray k = QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toHex();
    // Owner-only from its creation, and on the disk with its folder before any database is made
    // with it: a power cut must never leave a shop whose key is lost.
    if (const db::Done written = files::writeNew(file, k + '\n'); !written)
        return db::Error{
            QStringLiteral("无法写入数据库密钥文件 %1。\n%2").arg(file, written.error()), 0};
    return k;
}

db::Done createFromSchema(const QString& path, const QByteArray& key) {
    db::Database d;
    if (const db::Done created = d.create(path, key); !created) return created;
    db::Done made;
    {
        db::Transaction t(d);
        made = t.begun();
        if (made) made = d.execScript(QString::fromUtf8(schema::kSql));
        if (made) made = t.commit();
    }
    if (!made) {
        d.close();
        QFile::remove(path);
    }
    return made;
}

db::Done checkFolder() {
    const QString folder = paths::programFolder();
    if (const db::Done made = files::makeFolder(folder, true); !made)
        return db::Error{QStringLiteral("程序文件夹无法使用，%1\n程序无法启动。").arg(made.error()),
                         0};
    // What the start opens and reads, before anything is opened or made. The key file is read
    // only when the environment gives no key.
    const auto refused = [](const QString& role, const QString& what) {
        return db::Error{QStringLiteral("%1无法使用，%2\n程序无法启动。").arg(role, what), 0};
    };
    const QString db = paths::dbFile();
    std::vector<std::pair<QString, QString>> opened = {
        {QStringLiteral("数据库文件"), db},
        {QStringLiteral("数据库的日志文件"), db + QStringLiteral("-journal")},
        {QStringLiteral("数据库的预写日志文件"), db + QStringLiteral("-wal")},
        {QStringLiteral("数据库的共享内存文件"), db + QStringLiteral("-shm")},
        {QStringLiteral("数据库模板文件"), paths::templateFile()}};
    if (qEnvironmentVariableIsEmpty("QUORIX_DB_KEY"))
        opened.emplace_back(QStringLiteral("数据库密钥文件"), paths::keyFile());
    for (const auto& [role, file] : opened)
        if (const QString what = files::notRegular(file); !what.isEmpty())
            return refused(role, what);
    // Read here once for the whole run.
    if (const db::Done ini = install::load(); !ini)
        return refused(QStringLiteral("设置文件"), ini.error());
    return {};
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

// Whether the live file serves as the shop: it opens with the key (a hot journal rolled back, a
// WAL file turned back), passes the quick integrity check and lacks nothing of the schema. Busy
// while another program holds it.
shopfile::Check serves(const QString& file, const QByteArray& key) {
    db::Database d;
    if (const db::Done opened = d.open(file, key); !opened)
        return d.openFailure() == db::OpenFailure::Busy ? shopfile::busy()
                                                        : shopfile::damaged(opened.error());
    if (shopfile::Check c = shopfile::checkIntegrity(d, true); !c.good()) return c;
    const auto missing = shopfile::missingParts(d);
    if (missing.failed()) return shopfile::unreadable(missing);
    if (!missing->isEmpty()) return {shopfile::Verdict::OtherSchema, *missing};
    return {};
}

// Whether the kept file may take the live name: it passes what a restore source passes, looked
// at under its own name: a regular file (never a link, which would put the shop outside the
// program folder), held by no other process, opening with the key, whole by SQLite's full check,
// and this version's schema with nothing missing and nothing added.
shopfile::Check keptServes(const QString& kept) {
    if (const QString what = files::notPlainFile(kept); !what.isEmpty())
        return {shopfile::Verdict::NotOurs, what};
    if (FileLock other; !gLock.holds(kept) && other.lock(kept) == FileLock::Result::Taken)
        return shopfile::busy();
    return shopfile::checkFile(kept, false, {});
}

// Beside a kept file: the kept file goes back while the live one is missing, damaged, has
// another key or lacks the schema, and the kept one passes its checks; once the live file serves,
// the kept one goes. A file another program holds is no broken file: the start stops and nothing
// is touched. When neither serves, the start stops too, leaving both for a person to look at. The
// copies of the interrupted replacement go once the shop is settled.
db::Done settleInterrupted(const QString& live) {
    const QString kept = keptOf(live);
    if (files::present(kept)) {
        const bool liveThere = QFileInfo::exists(live);
        const shopfile::Check now = liveThere ? serves(live, gKey) : shopfile::Check{};
        if (now.verdict == shopfile::Verdict::Busy)
            return db::Error{QStringLiteral("%1\n%2").arg(now.message, live), 0};
        if (liveThere && now.good()) {
            QFile::remove(kept);
        } else {
            const shopfile::Check before = keptServes(kept);
            if (before.verdict == shopfile::Verdict::Busy)
                return db::Error{
                    QStringLiteral("%1，上次还原或初始化数据库时保留的 %2 正在被其他程序使用，"
                                   "程序无法启动。请关闭该程序后再试。\n%3：%4\n%2：%5")
                        .arg(liveThere ? QStringLiteral("数据库文件 %1 无法使用").arg(live)
                                       : QStringLiteral("找不到数据库文件 %1").arg(live),
                             kept, live, liveThere ? now.message : QStringLiteral("文件不存在"),
                             before.message),
                    0};
            if (!before.good()) {
                if (!liveThere)
                    return db::Error{
                        QStringLiteral("找不到数据库文件 %1，上次还原或初始化数据库时保留的 %2 "
                                       "也无法使用，程序无法启动。%2 原样保留着，请交给专业人员"
                                       "查看。\n%1：文件不存在\n%2：%3")
                            .arg(live, kept, before.message),
                        0};
                return db::Error{
                    QStringLiteral(
                        "数据库文件 %1 和上次还原或初始化数据库时保留的 %2 都无法使用，程序无法启"
                        "动。两个文件都原样保留着，请交给专业人员查看。\n%1：%3\n%2：%4")
                        .arg(live, kept, now.message, before.message),
                    0};
            }
            const files::Placed back = gLock.renameIntoPlace(kept, live);
            if (!back.renamed) return back.done;
            if (back.done.failed())
                return db::Error{
                    QStringLiteral("上次还原或初始化数据库时保留的 %1 已经改名为 %2，但无法确认这"
                                   "一步已写入磁盘，程序无法启动。\n%3")
                        .arg(kept, live, back.done.error()),
                    0};
        }
    }
    QFile::remove(freshOf(live));
    (void)db::removeBeside(freshOf(live));
    db::Copy::removeLeftovers(freshOf(live));
    return {};
}

// A timed or manual backup into the backup folder that was cut short leaves its unfinished copy.
void clearBackupLeftovers() {
    const auto stored = sysinfo::read(gConn, QStringLiteral("bakpath"));
    if (!stored || stored->isEmpty()) return;
    const QString folder = settingsstore::backupFolder(*stored);
    db::Copy::removeLeftovers(QDir(folder).filePath(QStringLiteral("quorix.zdb")));
}
}  // namespace

db::Done open() {
    const QString dbPath = paths::dbFile();
    const QString tplPath = paths::templateFile();
    const QString kept = keptOf(dbPath);
    // Only the copy that holds the shop may settle what an interrupted replacement left: another
    // one may be in the middle of its own. Without a live file, a kept one may be all there is (a
    // failed rename shows as a missing database).
    const bool claimed = gLock.claimed();
    const bool keptThere = files::present(kept);
    const bool firstStart = !QFileInfo::exists(dbPath) && !QFileInfo::exists(tplPath) && !keptThere;
    if (!firstStart && !QFileInfo::exists(dbPath) && !(claimed && keptThere))
        return db::Error{QStringLiteral("找不到数据库文件 %1，程序无法启动。").arg(dbPath), 0};
    const auto k = loadKey(firstStart);
    if (k.failed()) return k.failure();
    gKey = *k;
    if (firstStart) {
        if (const db::Done made = createFromSchema(tplPath, *k); !made) return made;
        // The copy takes the template's owner-only mode. Both are on the disk with their folder
        // before the shop is opened: a power cut must never leave an empty shop beside its key.
        // What failed goes, so that the next start is a first start again.
        QFile tpl(tplPath);
        db::Done made =
            tpl.copy(dbPath) ? files::syncFile(tplPath) : db::Error{tpl.errorString(), 0};
        if (made) made = files::syncFile(dbPath);
        if (made) made = files::syncFolderOf(dbPath);
        if (!made) {
            QFile::remove(dbPath);
            QFile::remove(tplPath);
            return db::Error{
                QStringLiteral("无法创建数据库文件 %1。\n%2").arg(dbPath, made.error()), 0};
        }
    }
    if (claimed) {
        if (const db::Done settled = settleInterrupted(dbPath); !settled) return settled;
        if (!gLock.hold(dbPath)) return db::Error{ShopLock::kAlreadyRunning, 0};
    }
    if (const db::Done opened = gConn.open(dbPath, *k); !opened) return opened;
    // A shop written by an earlier version may still be readable by others.
    QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (claimed) clearBackupLeftovers();
    return {};
}

namespace {
// The live file stays reachable under a second name while its replacement is tried. That name
// is on the disk before the live one moves.
db::Done keepAside(const QString& live, const QString& kept) {
    const auto failed = [&live](const QString& why) {
        return db::Error{QStringLiteral("无法保留原来的数据库文件 %1。\n%2").arg(live, why), 0};
    };
    QFile::remove(kept);
    if (::link(QFile::encodeName(live).constData(), QFile::encodeName(kept).constData()) != 0) {
        // No hard links on this file system: a plain copy (the connection is closed).
        if (QFile f(live); !f.copy(kept)) return failed(f.errorString());
        if (const db::Done synced = files::syncFile(kept); !synced) return failed(synced.error());
    }
    if (const db::Done synced = files::syncFolderOf(kept); !synced) return failed(synced.error());
    return {};
}

// The new live file did not serve (`wrong`): the kept one takes the live name again and the
// connection reopens on it. Says where the old shop is: back in use, or, with the connection left
// closed, the name it has.
db::Error putBack(const QString& live, const QString& kept, const QString& wrong) {
    const files::Placed back = gLock.renameIntoPlace(kept, live);
    QStringList why{wrong};
    if (back.done.failed()) why << back.done.error();
    if (back.renamed)
        if (const db::Done reopened = gConn.open(live, gKey); !reopened) why << reopened.error();
    const QString what =
        !gConn.isOpen() ? QStringLiteral("原来的数据库保存在 %1。").arg(back.renamed ? live : kept)
        : back.done.failed()
            ? QStringLiteral("原来的数据库已经恢复并继续使用，但无法确认这一步已写入磁盘。")
            : QStringLiteral("原来的数据库已经恢复。");
    return {QStringLiteral("新的数据库文件无法使用，%1\n%2").arg(what, why.join(QLatin1Char('\n'))),
            0};
}

Replaced refused(const QString& why) {
    return {Replaced::Outcome::Refused, why};
}

// A refusal of the source, or a failure of this computer, by what the copy met.
db::Result<Replaced> copyFailure(const db::Copy& copy) {
    if (copy.sourceUnreadable()) return refused(shopfile::damaged(copy.error()).message);
    if (copy.sourceBusy()) return refused(shopfile::busy().message);
    return db::Error{copy.error(), copy.code()};
}
}  // namespace

db::Result<Replaced> replaceLive(const QString& source, const ReplaceProgress& progress) {
    const QString live = gConn.isOpen() ? gConn.path() : paths::dbFile();
    const QString fresh = freshOf(live);
    const QString kept = keptOf(live);
    QFile::remove(fresh);

    // The source opens with our key and is this program's shop, nothing less and nothing more.
    // Copied beside the live file, every page is read and its checksum tested on the way.
    {
        db::Database src;
        const shopfile::Check shape = shopfile::openAndCheckShape(src, source);
        if (!shape.good()) return refused(shape.message);
        // Its pages are read once, in order: a large cache would only take long to give back.
        (void)src.execScript(QStringLiteral("PRAGMA cache_size = -2048;"));
        db::Copy copy(src, fresh, gKey);
        if (!copy.run(progress.copying)) return copyFailure(copy);
    }
    // The copy, as it is about to become the shop, passes SQLite's whole check and is still this
    // program's shop alone (the source may have changed since it was looked at).
    if (const shopfile::Check whole = shopfile::checkFile(fresh, false, progress.checking);
        !whole.good()) {
        QFile::remove(fresh);
        return refused(whole.message);
    }

    // The old file is kept aside (a copy of the whole shop where there are no hard links) beside
    // the events. The new one is on the disk before it takes the live name, so a power cut right
    // after the swap leaves the old file or the whole new one, never a truncated one.
    gConn.close();
    db::Done keptAside;
    background::run([&] { keptAside = keepAside(live, kept); }, progress.keeping);
    const files::Placed swapped =
        keptAside ? gLock.renameIntoPlace(fresh, live) : files::Placed{false, keptAside};
    if (!swapped.renamed) {
        QFile::remove(fresh);
        QFile::remove(kept);
        (void)gConn.open(live, gKey);  // still the old file; the caller tells when it won't open
        return swapped.done.failure();
    }
    // The new live file is on the disk under its name, whole (checked on a connection of its
    // own, so the program's connection stays closed until then), opens and is ours; otherwise
    // the kept one goes back.
    if (progress.swapped) progress.swapped();
    QString wrong;
    if (swapped.done.failed()) {
        wrong = swapped.done.error();
    } else if (const shopfile::Check after = shopfile::checkFile(live, true, progress.checking);
               !after.good()) {
        wrong = after.message;
    } else if (const db::Done opened = gConn.open(live, gKey); !opened) {
        wrong = shopfile::damaged(opened.error()).message;
    }
    if (!wrong.isEmpty()) {
        gConn.close();
        return putBack(live, kept, wrong);
    }
    // Hundreds of megabytes go back to the file system: beside the events too.
    background::run([&kept] { QFile::remove(kept); }, progress.checking);
    return Replaced{};
}

}  // namespace appdb
