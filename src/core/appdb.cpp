#include "core/appdb.h"

#include <openssl/rand.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "core/paths.h"

namespace schema {
extern const char* const kSql;
}

namespace appdb {

namespace {
db::Database gConn;
QByteArray gKey;
}  // namespace

db::Database& conn() {
    return gConn;
}
QByteArray key() {
    return gKey;
}
const char* schemaSql() {
    return schema::kSql;
}

const QStringList& tableNames() {
    static const QStringList names = {
        "admintb",   "sysinfo", "mberlv",  "xfjf", "recr", "xiaofeifanxian", "chongzhifanxian",
        "jckfangan", "exgd",    "splb",    "sptb", "jttb", "mber",           "rectb",
        "jckcztb",   "con",     "xiangxi", "extb", "txtb"};
    return names;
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
    if (!d.create(path, key)) {
        *error = d.lastError();
        return false;
    }
    bool ok;
    {
        db::Transaction t(d);
        ok = t.ok() && d.execScript(QString::fromUtf8(schema::kSql)) && t.commit();
    }
    if (!ok) {
        *error = d.lastError();
        d.close();
        QFile::remove(path);
    }
    return ok;
}

bool open(QString* error) {
    const QString dbPath = paths::dbFile();
    const QString tplPath = paths::templateFile();
    const bool firstStart = !QFileInfo::exists(dbPath) && !QFileInfo::exists(tplPath);
    if (!firstStart && !QFileInfo::exists(dbPath)) {
        *error = QStringLiteral("找不到数据库文件 %1，程序无法启动。").arg(dbPath);
        return false;
    }
    QByteArray k;
    if (!loadKey(firstStart, &k, error)) return false;
    if (firstStart) {
        if (!createFromSchema(tplPath, k, error)) return false;
        if (!QFile::copy(tplPath, dbPath)) {
            *error = QStringLiteral("无法创建数据库文件 %1。").arg(dbPath);
            return false;
        }
        QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!gConn.open(dbPath, k)) {
        *error = gConn.lastError();
        return false;
    }
    gKey = k;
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
void syncFolder(const QString& file) {
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool replaceLive(const QString& source, QString* error) {
    const QString live = gConn.isOpen() ? gConn.path() : paths::dbFile();
    const QString tmp = live + QStringLiteral(".new");
    QFile::remove(tmp);
    QFile src(source);
    if (!src.copy(tmp)) {
        *error = src.errorString();
        QFile::remove(tmp);
        return false;
    }
    if (!syncFile(tmp, error)) {
        QFile::remove(tmp);
        return false;
    }
    gConn.close();
    bool ok =
        std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(live).constData()) == 0;
    if (!ok) {
        *error = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(tmp);
    } else {
        syncFolder(live);
    }
    // Reopen in either case: on failure the live file is still the old one.
    if (!gConn.open(live, gKey)) {
        if (ok) *error = gConn.lastError();
        return false;
    }
    return ok;
}

}  // namespace appdb
