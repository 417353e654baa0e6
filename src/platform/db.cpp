#include "platform/db.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <atomic>
#include <cstdio>
#include <utility>

namespace db {

namespace {
std::atomic<int> gOpenTransactions{0};
const char* const kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
}  // namespace

QString toText(const QDateTime& dt) {
    return dt.toString(kDateTimeFormat);
}

QString toText(const QDate& d) {
    return QDateTime(d, QTime(0, 0)).toString(kDateTimeFormat);
}

QString containsPattern(QString text) {
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

QDateTime fromText(const QString& text) {
    QDateTime dt = QDateTime::fromString(text, kDateTimeFormat);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, "yyyy-MM-dd");
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

// ---------------------------------------------------------------------------------------------

Query::Query(Database* owner, sqlite3_stmt* stmt) : db_(owner), stmt_(stmt), ok_(stmt != nullptr) {}

Query::Query(Query&& other) noexcept {
    *this = std::move(other);
}

Query& Query::operator=(Query&& other) noexcept {
    if (this != &other) {
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        nextParam_ = other.nextParam_;
        ok_ = other.ok_;
        columns_ = std::move(other.columns_);
    }
    return *this;
}

Query::~Query() {
    if (stmt_) sqlite3_finalize(stmt_);
}

void Query::fail() {
    ok_ = false;
    if (db_) db_->setError(QStringLiteral("SQL"));
}

Query& Query::bind(const QString& v) {
    if (!stmt_) return *this;
    const QByteArray utf8 = v.toUtf8();
    if (sqlite3_bind_text(stmt_, nextParam_++, utf8.constData(), utf8.size(), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail();
    return *this;
}

Query& Query::bind(qint64 v) {
    if (!stmt_) return *this;
    if (sqlite3_bind_int64(stmt_, nextParam_++, v) != SQLITE_OK) fail();
    return *this;
}

Query& Query::bind(double v) {
    if (!stmt_) return *this;
    if (sqlite3_bind_double(stmt_, nextParam_++, v) != SQLITE_OK) fail();
    return *this;
}

Query& Query::bindNull() {
    if (!stmt_) return *this;
    if (sqlite3_bind_null(stmt_, nextParam_++) != SQLITE_OK) fail();
    return *this;
}

bool Query::exec() {
    if (!stmt_ || !ok_) {
        ok_ = false;
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        fail();
        return false;
    }
    return true;
}

void Query::reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    nextParam_ = 1;
    ok_ = true;
}

bool Query::next() {
    if (!stmt_ || !ok_) {
        ok_ = false;
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
}

int Query::column(const char* name) const {
    if (!stmt_) return -1;
    if (columns_.isEmpty()) {
        const int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i)
            columns_.insert(QByteArray(sqlite3_column_name(stmt_, i)).toLower(), i);
    }
    return columns_.value(QByteArray(name).toLower(), -1);
}

QString Query::textAt(int i) const {
    if (!stmt_ || i < 0) return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    if (!p) return {};
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i));
}

qint64 Query::int64At(int i) const {
    if (!stmt_ || i < 0) return 0;
    return sqlite3_column_int64(stmt_, i);
}

double Query::doubleAt(int i) const {
    if (!stmt_ || i < 0) return 0;
    return sqlite3_column_double(stmt_, i);
}

bool Query::isNullAt(int i) const {
    if (!stmt_ || i < 0) return true;
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

Query::Type Query::typeAt(int i) const {
    if (!stmt_ || i < 0) return Type::Null;
    return static_cast<Type>(sqlite3_column_type(stmt_, i));
}

QByteArrayView Query::utf8At(int i) const {
    if (!stmt_ || i < 0) return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? QByteArrayView(p, sqlite3_column_bytes(stmt_, i)) : QByteArrayView();
}

Query::Value Query::valueAt(int i) const {
    Value v;
    if (!stmt_ || i < 0) return v;
    // Each column call takes the connection's lock; the value it hands out is read without one,
    // which is sound while one thread uses the connection, as this program does.
    sqlite3_value* x = sqlite3_column_value(stmt_, i);
    v.type = static_cast<Type>(sqlite3_value_type(x));
    switch (v.type) {
        case Type::Integer:
            v.integer = sqlite3_value_int64(x);
            break;
        case Type::Real:
            v.real = sqlite3_value_double(x);
            break;
        case Type::Text:
        case Type::Blob: {
            const auto* p = static_cast<const char*>(
                v.type == Type::Text ? static_cast<const void*>(sqlite3_value_text(x))
                                     : sqlite3_value_blob(x));
            if (p) v.bytes = QByteArrayView(p, sqlite3_value_bytes(x));
            break;
        }
        case Type::Null:
            break;
    }
    return v;
}

int Query::columnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

QString Query::text(const char* name) const {
    return textAt(column(name));
}
qint64 Query::toInt64(const char* name) const {
    return int64At(column(name));
}
double Query::toDouble(const char* name) const {
    return doubleAt(column(name));
}
bool Query::isNull(const char* name) const {
    return isNullAt(column(name));
}

// ---------------------------------------------------------------------------------------------

Database::~Database() {
    close();
}

void Database::setError(const QString& what) {
    lastError_ =
        handle_ ? QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(handle_)))
                : what;
}

static bool applyKey(sqlite3* h, const QByteArray& key) {
    if (sqlite3_key(h, key.constData(), key.size()) != SQLITE_OK) return false;
    // 4096-byte pages on every open, by the program and by any tool that opens the file.
    return sqlite3_exec(h, "PRAGMA cipher_page_size = 4096;", nullptr, nullptr, nullptr) ==
           SQLITE_OK;
}

bool Database::openWith(const QString& path, const QByteArray& key, int flags) {
    close();
    lastError_.clear();
    sqlite3* h = nullptr;
    const QByteArray p = QFile::encodeName(path);
    if (sqlite3_open_v2(p.constData(), &h, flags, nullptr) != SQLITE_OK) {
        lastError_ = QStringLiteral("无法打开数据库文件：%1").arg(path);
        sqlite3_close(h);
        return false;
    }
    if (!applyKey(h, key)) {
        lastError_ = QStringLiteral("无法设置数据库密钥");
        sqlite3_close(h);
        return false;
    }
    // The first read decrypts page 1: a wrong key or a file that is not ours fails here.
    if (sqlite3_exec(h, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        lastError_ =
            QStringLiteral("数据库文件无法用本机的密钥打开，或不是有效的数据库：%1").arg(path);
        sqlite3_close(h);
        return false;
    }
    // Every page read from outside SQLite's own cache is decrypted again: keep a large cache.
    sqlite3_exec(h, "PRAGMA cache_size = -131072;", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(h, 2000);
    handle_ = h;
    path_ = path;
    return true;
}

bool Database::open(const QString& path, const QByteArray& key) {
    if (!QFileInfo::exists(path)) {
        lastError_ = QStringLiteral("数据库文件不存在：%1").arg(path);
        return false;
    }
    return openWith(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
}

bool Database::create(const QString& path, const QByteArray& key) {
    if (QFileInfo::exists(path)) {
        lastError_ = QStringLiteral("文件已经存在：%1").arg(path);
        return false;
    }
    return openWith(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
}

void Database::close() {
    if (!handle_) return;
    if (depth_ > 0) {
        gOpenTransactions -= depth_;
        depth_ = 0;
    }
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

bool Database::execScript(const QString& sql) {
    if (!handle_) {
        lastError_ = QStringLiteral("数据库未打开");
        return false;
    }
    char* err = nullptr;
    if (sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        lastError_ = QString::fromUtf8(err ? err : "SQL");
        sqlite3_free(err);
        return false;
    }
    return true;
}

Query Database::prepare(const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (!handle_) {
        lastError_ = QStringLiteral("数据库未打开");
        return Query(this, nullptr);
    }
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(handle_, utf8.constData(), utf8.size(), &stmt, nullptr) != SQLITE_OK) {
        setError(QStringLiteral("SQL"));
        if (stmt) sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    return Query(this, stmt);
}

qint64 Database::lastInsertId() const {
    return handle_ ? sqlite3_last_insert_rowid(handle_) : 0;
}

int Database::changes() const {
    return handle_ ? sqlite3_changes(handle_) : 0;
}

bool Database::inTransaction() const {
    return handle_ && sqlite3_get_autocommit(handle_) == 0;
}

int Database::openTransactions() {
    return gOpenTransactions.load();
}

bool Database::backupTo(const QString& destPath, const QByteArray& key) {
    if (!handle_) {
        lastError_ = QStringLiteral("数据库未打开");
        return false;
    }
    // Renaming a copy over the open file would leave this connection on a deleted file.
    const QString live = QFileInfo(path_).canonicalFilePath();
    if (!live.isEmpty() && QFileInfo(destPath).canonicalFilePath() == live) {
        lastError_ = QStringLiteral("备份文件不能是正在使用的数据库：%1").arg(destPath);
        return false;
    }
    const QString tmp = destPath + QStringLiteral(".part");
    QFile::remove(tmp);
    Database dest;
    if (!dest.create(tmp, key)) {
        lastError_ = dest.lastError();
        return false;
    }
    bool ok = false;
    if (sqlite3_backup* b = sqlite3_backup_init(dest.handle_, "main", handle_, "main")) {
        const int rc = sqlite3_backup_step(b, -1);
        ok = (rc == SQLITE_DONE);
        sqlite3_backup_finish(b);
    }
    if (!ok) setError(QStringLiteral("备份"));
    // A keyed copy must not have come out in the clear: reopen and check before it takes the name.
    dest.close();
    if (ok) {
        Database check;
        ok = check.open(tmp, key);
        if (!ok) lastError_ = check.lastError();
    }
    if (ok && std::rename(QFile::encodeName(tmp).constData(),
                          QFile::encodeName(destPath).constData()) != 0) {
        lastError_ = QStringLiteral("无法写入备份文件：%1").arg(destPath);
        ok = false;
    }
    if (!ok) QFile::remove(tmp);
    return ok;
}

bool Database::checkFile(const QString& path, const QByteArray& key, const QStringList& tables,
                         QString* error) {
    Database d;
    if (!d.open(path, key)) {
        if (error) *error = d.lastError();
        return false;
    }
    for (const QString& t : tables) {
        Query q = d.select(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), t);
        if (!q.next()) {
            if (error) *error = QStringLiteral("数据库中缺少数据表 %1").arg(t);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) {
    if (!db_.handle_) return;
    level_ = db_.depth_ + 1;
    const QString sql = level_ == 1 ? QStringLiteral("BEGIN IMMEDIATE")
                                    : QStringLiteral("SAVEPOINT sp%1").arg(level_);
    started_ = db_.execScript(sql);
    if (started_) {
        ++db_.depth_;
        ++gOpenTransactions;
    }
}

bool Transaction::commit() {
    if (!started_ || done_) return false;
    const QString sql =
        level_ == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(level_);
    if (!db_.execScript(sql)) return false;  // the destructor rolls back
    done_ = true;
    --db_.depth_;
    --gOpenTransactions;
    return true;
}

Transaction::~Transaction() {
    if (!started_ || done_ || !db_.handle_) return;
    if (level_ == 1)
        db_.execScript(QStringLiteral("ROLLBACK"));
    else
        db_.execScript(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(level_));
    --db_.depth_;
    --gOpenTransactions;
}

}  // namespace db
