#include "platform/db.h"

#include <sqlcipher/sqlite3.h>

#include "platform/dbcopy.h"
#include "platform/files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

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

Error fileFailure(const QString& what, int errnum) {
    return {QStringLiteral("%1（%2）").arg(what, QString::fromLocal8Bit(std::strerror(errnum))),
            SQLITE_CANTOPEN};
}

// ---------------------------------------------------------------------------------------------

Query::Query(Database* owner, sqlite3_stmt* stmt) : db_(owner), stmt_(stmt), ok_(stmt != nullptr) {
    // A statement that did not prepare carries the reason into every use of it.
    if (!stmt_ && db_) error_ = db_->last_;
}

Query::Query(Query&& other) noexcept {
    *this = std::move(other);
}

Query& Query::operator=(Query&& other) noexcept {
    if (this != &other) {
        release();
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        nextParam_ = other.nextParam_;
        ok_ = other.ok_;
        error_ = std::move(other.error_);
        columns_ = std::move(other.columns_);
    }
    return *this;
}

Query::~Query() {
    release();
}

void Query::release() {
    if (!stmt_) return;
    if (db_)
        db_->finalize(stmt_);
    else
        sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

bool Query::refused() {
    if (!db_ || !db_->pumping_) return false;
    ok_ = false;
    error_ = db_->refuse();
    return true;
}

void Query::fail() {
    ok_ = false;
    if (db_) error_ = db_->setError();
}

Query& Query::bind(const QString& v) {
    if (!stmt_ || refused()) return *this;
    const QByteArray utf8 = v.toUtf8();
    if (sqlite3_bind_text(stmt_, nextParam_++, utf8.constData(), utf8.size(), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail();
    return *this;
}

Query& Query::bind(qint64 v) {
    if (!stmt_ || refused()) return *this;
    if (sqlite3_bind_int64(stmt_, nextParam_++, v) != SQLITE_OK) fail();
    return *this;
}

Query& Query::bind(double v) {
    if (!stmt_ || refused()) return *this;
    if (sqlite3_bind_double(stmt_, nextParam_++, v) != SQLITE_OK) fail();
    return *this;
}

Query& Query::bindNull() {
    if (!stmt_ || refused()) return *this;
    if (sqlite3_bind_null(stmt_, nextParam_++) != SQLITE_OK) fail();
    return *this;
}

Done Query::exec() {
    if (!stmt_ || !ok_) {
        ok_ = false;
        return error_;
    }
    if (refused()) return error_;
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        fail();
        return error_;
    }
    return {};
}

void Query::reset() {
    if (!stmt_ || refused()) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    nextParam_ = 1;
    ok_ = true;
    error_ = {};
}

bool Query::next() {
    if (!stmt_ || !ok_ || refused()) {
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

Read<bool> anyRow(Query q) {
    const bool found = q.next();
    if (!q.ok()) return q.failure();
    return found;
}

// ---------------------------------------------------------------------------------------------

Database::~Database() {
    close();
}

namespace {
bool heldCode(int code) {
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}
}  // namespace

Error Database::setError() {
    if (!handle_) return fail(QStringLiteral("数据库未打开"), SQLITE_MISUSE);
    const int code = sqlite3_extended_errcode(handle_) & 0xff;
    return engineFailure(code, QString::fromUtf8(sqlite3_errmsg(handle_)));
}

Error Database::engineFailure(int code, const QString& words) {
    // SQLite's own words, bare, as every call hands them back; but a lock of another program is
    // named as the start names it.
    return fail(heldCode(code) ? QString::fromUtf8(kHeldText) : words, code);
}

Error Database::fail(QString text, int code) {
    last_ = {std::move(text), code};
    return last_;
}

Error Database::refuse() {
    return fail(QString::fromUtf8(kBusyText), SQLITE_MISUSE);
}

void Database::finalize(sqlite3_stmt* stmt) {
    if (pumping_)
        parked_.push_back(stmt);
    else
        sqlite3_finalize(stmt);
}

void Database::finalizeParked() {
    for (sqlite3_stmt* stmt : std::exchange(parked_, {})) sqlite3_finalize(stmt);
}

bool Status::busy() const {
    return failed_ && heldCode(why_.code);
}

static bool applyKey(sqlite3* h, const QByteArray& key) {
    if (sqlite3_key(h, key.constData(), key.size()) != SQLITE_OK) return false;
    // 4096-byte pages on every open, by the program and by any tool that opens the file.
    return sqlite3_exec(h, "PRAGMA cipher_page_size = 4096;", nullptr, nullptr, nullptr) ==
           SQLITE_OK;
}

Done removeBeside(const QString& file) {
    for (const char* beside : kBeside) {
        const QString f = file + QLatin1String(beside);
        if (::unlink(QFile::encodeName(f).constData()) != 0 && errno != ENOENT)
            return fileFailure(QStringLiteral("无法删除文件：%1").arg(f), errno);
    }
    return {};
}

static QByteArray journalMode(sqlite3* h) {
    QByteArray mode;
    sqlite3_exec(
        h, "PRAGMA journal_mode;",
        [](void* out, int, char** values, char**) {
            *static_cast<QByteArray*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &mode, nullptr);
    return mode;
}

Done Database::openWith(const QString& path, const QByteArray& key, int flags) {
    close();
    last_ = {};
    openFailure_ = OpenFailure::None;
    auto fail = [&](OpenFailure why, const QString& text, sqlite3* h) -> Done {
        openFailure_ = why;
        sqlite3_close(h);
        return this->fail(text, why == OpenFailure::Busy ? SQLITE_BUSY : SQLITE_CANTOPEN);
    };
    if (!(flags & SQLITE_OPEN_CREATE)) {
        // Opening never creates a file that is not there.
        if (!QFileInfo::exists(path))
            return fail(OpenFailure::Missing, QStringLiteral("数据库文件不存在：%1").arg(path),
                        nullptr);
        // SQLite waits for ever on a FIFO, as the file or as its journal; a folder is no database.
        QStringList opened = {path};
        for (const char* beside : kBeside) opened << path + QLatin1String(beside);
        for (const QString& f : opened)
            if (const QString what = files::notRegular(f); !what.isEmpty())
                return fail(OpenFailure::CannotOpen, what, nullptr);
    }
    sqlite3* h = nullptr;
    const QByteArray p = QFile::encodeName(path);
    if (sqlite3_open_v2(p.constData(), &h, flags, nullptr) != SQLITE_OK)
        return fail(OpenFailure::CannotOpen, QStringLiteral("无法打开数据库文件：%1").arg(path), h);
    if (!key.isEmpty() && !applyKey(h, key))
        return fail(OpenFailure::CannotOpen, QStringLiteral("无法设置数据库密钥"), h);
    // Before the first read: a file another program holds locked is waited for, not taken for a
    // file with another key.
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
    const auto busy = [&] {
        return fail(
            OpenFailure::Busy,
            QStringLiteral("%1，请关闭该程序后再试：%2").arg(QString::fromUtf8(kHeldText), path),
            h);
    };
    // The first read decrypts page 1: a wrong key or a file that is not ours fails here.
    const int rc =
        sqlite3_exec(h, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return busy();
    if (rc != SQLITE_OK)
        return fail(
            OpenFailure::WrongKey,
            QStringLiteral("数据库文件无法用本机的密钥打开，或不是有效的数据库：%1").arg(path), h);
    // The rollback journal whatever the file says: a WAL file (or a -wal beside the file, which
    // SQLite plays as it opens) is checkpointed and turned back, so that nothing but the file is
    // left once it closes. Another program using the file in WAL mode keeps it from being
    // turned: the file is busy.
    if (journalMode(h) == "wal") {
        if (flags & SQLITE_OPEN_READONLY) {
            // Turned by a connection that may write, then opened again; a file that another
            // program turns back meanwhile is in use.
            static thread_local bool turning = false;
            if (turning) return busy();
            sqlite3_close(h);
            h = nullptr;
            Database writer;
            if (const Done turned = writer.open(path, key); !turned)
                return fail(writer.openFailure(), turned.error(), nullptr);
            writer.close();
            turning = true;
            const Done reopened = openWith(path, key, flags);
            turning = false;
            return reopened;
        }
        const int set = sqlite3_exec(h, "PRAGMA journal_mode = DELETE;", nullptr, nullptr, nullptr);
        if (set == SQLITE_OK ? journalMode(h) != "delete"
                             : (set & 0xff) == SQLITE_BUSY || (set & 0xff) == SQLITE_LOCKED)
            return busy();
        if (set != SQLITE_OK)
            return fail(OpenFailure::CannotOpen,
                        QStringLiteral("无法打开数据库文件：%1\n%2")
                            .arg(path, QString::fromUtf8(sqlite3_errmsg(h))),
                        h);
    }
    // Only WAL mode uses a -shm: beside a file in rollback mode with no log beside it, one is
    // stale, and goes. Looked at under a read lock, which keeps another program from turning the
    // file to WAL meanwhile.
    if (const QString shm = path + QLatin1String("-shm");
        !(flags & SQLITE_OPEN_READONLY) && files::present(shm)) {
        const bool locked = sqlite3_exec(h, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr,
                                         nullptr, nullptr) == SQLITE_OK;
        if (locked && !files::present(path + QLatin1String("-wal")))
            ::unlink(QFile::encodeName(shm).constData());
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    // Every page read from outside SQLite's own cache is decrypted again: keep a large cache.
    sqlite3_exec(h, "PRAGMA cache_size = -131072;", nullptr, nullptr, nullptr);
    handle_ = h;
    path_ = path;
    return {};
}

Done Database::open(const QString& path, const QByteArray& key) {
    return openWith(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
}

Done Database::openReadOnly(const QString& path, const QByteArray& key) {
    return openWith(path, key, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
}

Done Database::create(const QString& path, const QByteArray& key) {
    // The file exists, empty and owner-only, before SQLite writes a byte; its journal takes the
    // same mode.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        openFailure_ = OpenFailure::CannotOpen;
        if (errno == EEXIST)
            return fail(QStringLiteral("文件已经存在：%1").arg(path), SQLITE_CANTOPEN);
        const Error why = fileFailure(QStringLiteral("无法创建数据库文件：%1").arg(path), errno);
        return fail(why.text, why.code);
    }
    ::close(fd);
    Done opened = openWith(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    if (!opened) QFile::remove(path);
    return opened;
}

Done Database::openInMemory() {
    return openWith(QStringLiteral(":memory:"), QByteArray(),
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
}

void Database::setBusyTimeout(int ms) {
    if (handle_) sqlite3_busy_timeout(handle_, ms);
}

void Database::close() {
    // A copy under way cannot outlive its source.
    while (!copies_.empty()) copies_.back()->abandon();
    finalizeParked();
    if (!handle_) return;
    if (depth_ > 0) {
        gOpenTransactions -= depth_;
        depth_ = 0;
    }
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

Done Database::execScript(const QString& sql) {
    if (!handle_) return fail(QStringLiteral("数据库未打开"), SQLITE_MISUSE);
    if (pumping_) return refuse();
    char* err = nullptr;
    const int rc = sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        return engineFailure(rc & 0xff, text);
    }
    return {};
}

namespace {
// Whether the text after a statement holds another one; blanks, semicolons and comments do not
// count.
bool holdsMore(sqlite3* h, const char* tail, const char* end) {
    while (tail < end) {
        const char* p = tail;
        while (p < end && (*p == ';' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
        if (p == end) return false;
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        const int rc = sqlite3_prepare_v2(h, p, static_cast<int>(end - p), &next, &rest);
        if (next) sqlite3_finalize(next);
        if (rc != SQLITE_OK || next || !rest || rest <= p) return true;
        tail = rest;
    }
    return false;
}
}  // namespace

Query Database::prepare(const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (!handle_) {
        fail(QStringLiteral("数据库未打开"), SQLITE_MISUSE);
        return Query(this, nullptr);
    }
    if (pumping_) {
        refuse();
        return Query(this, nullptr);
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle_, utf8.constData(), utf8.size(), &stmt, &tail) != SQLITE_OK) {
        setError();
        if (stmt) sqlite3_finalize(stmt);
        stmt = nullptr;
    } else if (tail && holdsMore(handle_, tail, utf8.constData() + utf8.size())) {
        // Running the first statement alone would silently drop the rest.
        sqlite3_finalize(stmt);
        stmt = nullptr;
        fail(QStringLiteral("一次只能执行一条语句"), SQLITE_MISUSE);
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

Done Database::integrityCheck(bool quick) {
    if (!handle_) return fail(QStringLiteral("数据库未打开"), SQLITE_MISUSE);
    QStringList complaints;
    Query q = prepare(quick ? QStringLiteral("PRAGMA quick_check(20)")
                            : QStringLiteral("PRAGMA integrity_check(20)"));
    while (q.next()) complaints << q.textAt(0);
    if (!q.ok()) return q.failure();
    if (complaints == QStringList{QStringLiteral("ok")}) return {};
    return fail(complaints.mid(0, 5).join(QLatin1Char('\n')), SQLITE_CORRUPT);
}

// ---------------------------------------------------------------------------------------------

namespace {
// A few tens of microseconds of statement between two looks at the clock.
constexpr int kInstructionsPerLook = 4000;
constexpr qint64 kPumpEveryMs = 20;
}  // namespace

Pumping::Pumping(Database& d, Pump pump) : db_(&d), pump_(std::move(pump)) {
    since_.start();
    // Inside another one's pump the connection runs nothing: there is nothing to pump.
    active_ = d.handle_ && pump_ && !d.pumping_;
    if (active_) sqlite3_progress_handler(d.handle_, kInstructionsPerLook, &turn, this);
}

Pumping::~Pumping() {
    if (!active_ || !db_->handle_) return;
    sqlite3_progress_handler(db_->handle_, 0, nullptr, nullptr);
    db_->finalizeParked();
}

int Pumping::turn(void* self) {
    auto* p = static_cast<Pumping*>(self);
    if (p->since_.elapsed() >= kPumpEveryMs) {
        p->db_->pumping_ = true;
        p->pump_();
        p->db_->pumping_ = false;
        p->since_.restart();
    }
    return 0;  // never interrupts the statement
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) {
    if (!db_.handle_) {
        begun_ = db_.fail(QStringLiteral("数据库未打开"), SQLITE_MISUSE);
        return;
    }
    level_ = db_.depth_ + 1;
    const QString sql = level_ == 1 ? QStringLiteral("BEGIN IMMEDIATE")
                                    : QStringLiteral("SAVEPOINT sp%1").arg(level_);
    begun_ = db_.execScript(sql);
    started_ = !begun_.failed();
    if (started_) {
        ++db_.depth_;
        ++gOpenTransactions;
    }
}

Done Transaction::commit() {
    if (!started_) return begun_;
    if (done_) return db_.fail(QStringLiteral("事务已经结束"), SQLITE_MISUSE);
    const QString sql =
        level_ == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(level_);
    Done committed = db_.execScript(sql);
    if (!committed) return committed;  // the destructor rolls back
    done_ = true;
    --db_.depth_;
    --gOpenTransactions;
    return committed;
}

Transaction::~Transaction() {
    if (!started_ || done_ || !db_.handle_) return;
    // A guard going out of scope has nobody to tell of a failed rollback.
    if (level_ == 1)
        (void)db_.execScript(QStringLiteral("ROLLBACK"));
    else
        (void)db_.execScript(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(level_));
    --db_.depth_;
    --gOpenTransactions;
}

}  // namespace db
