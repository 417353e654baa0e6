#pragma once
// The one database engine of the program: SQLCipher through its C API.
// Statements always bind what comes from outside; rows are read by column name, NULL reading as
// empty text or 0.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Copy;
class Database;

// Date-times are stored as local-time text "yyyy-MM-dd HH:mm:ss", cut to the second.
QString toText(const QDateTime& dt);
QString toText(const QDate& d);  // midnight of that day

// The pattern of a "contains" search for `LIKE ? ESCAPE '\'`: the typed % and _ match themselves.
QString containsPattern(QString text);

// What a database file another program holds is called wherever it is told: the start names a
// busy shop so, and every read, write or copy that meets such a lock (SQLite's busy or locked)
// says it in place of SQLite's English words.
inline constexpr const char* kHeldText = "数据库文件正在被其他程序使用";

// A failure of the database, in its own words; `code` is SQLite's result code.
struct Error {
    QString text;
    int code = 0;
};

// A file or folder beside the database that could not be made or written: `what`, and the file
// system's words for `errnum` (no space, no permission, not a folder...).
Error fileFailure(const QString& what, int errnum);

// Whether a call to the database failed, and why. Every result of a read or a write carries one,
// so the error shown is the one of the call that failed, never an older one.
class Status {
public:
    bool failed() const { return failed_; }
    const QString& error() const { return why_.text; }
    const Error& failure() const { return why_; }
    // Whether the failure was a lock another connection holds.
    bool busy() const;

protected:
    Status() = default;
    Status(Error e) : failed_(true), why_(std::move(e)) {}
    bool failed_ = false;
    Error why_;
};

// What a write or a commit came to: done, or failed with the database's words.
class [[nodiscard]] Done : public Status {
public:
    Done() = default;
    Done(Error e) : Status(std::move(e)) {}
    explicit operator bool() const { return !failed_; }
};

// A write that ends in an outcome of its own when it does not fail (refused, no such member, what
// it wrote...); a failure carries the database's words instead.
template <typename T>
class [[nodiscard]] Result : public Status {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error e) : Status(std::move(e)) {}
    const T& value() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }
    friend bool operator==(const Result& r, const T& v) { return !r.failed_ && r.value_ == v; }

private:
    T value_{};
};

// What a read found: the row, no such row, or a failed read. Only a failed read is an error for
// the operator; it keeps the database's words. Reads like std::optional otherwise. A list is a
// Read<std::vector<...>>, which holds a (maybe empty) list unless the read failed.
template <typename T>
class [[nodiscard]] Read : public Status {
public:
    Read() = default;  // no such row
    Read(T row) : row_(std::move(row)) {}
    Read(Error e) : Status(std::move(e)) {}

    bool has_value() const { return row_.has_value(); }
    // Not for a yes-or-no answer, where "found" would read as "yes": those say *r.
    explicit operator bool() const requires(!std::is_same_v<T, bool>) { return row_.has_value(); }
    const T& operator*() const { return *row_; }
    T& operator*() { return *row_; }
    const T* operator->() const { return &*row_; }
    T* operator->() { return &*row_; }
    const T& value() const { return row_.value(); }
    T value_or(T other) const { return row_ ? *row_ : std::move(other); }
    // Equal to a value only when the row was found and holds it.
    friend bool operator==(const Read& r, const T& v) { return r.row_ && *r.row_ == v; }

private:
    std::optional<T> row_;
};

class Query {
public:
    Query() = default;
    Query(Query&& other) noexcept;
    Query& operator=(Query&& other) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query();

    bool prepared() const { return stmt_ != nullptr; }

    // Positional binding, in the order of the "?" marks.
    Query& bind(const QString& v);
    Query& bind(const char* v) { return bind(QString::fromUtf8(v)); }
    Query& bind(qint64 v);
    Query& bind(int v) { return bind(static_cast<qint64>(v)); }
    Query& bind(bool v) { return bind(static_cast<qint64>(v ? 1 : 0)); }
    Query& bind(double v);
    Query& bind(const QDateTime& v) { return bind(toText(v)); }
    Query& bind(const QDate& v) { return bind(toText(v)); }
    Query& bindNull();

    // Runs a statement that returns no rows.
    Done exec();
    // Steps to the next row; false at the end or on an error (ok() tells which, failure() why).
    bool next();
    bool ok() const { return ok_; }
    const Error& failure() const { return error_; }
    // Makes a prepared statement ready to be bound and run again.
    void reset();

    QString text(const char* column) const;
    qint64 toInt64(const char* column) const;
    double toDouble(const char* column) const;
    bool toBool(const char* column) const { return toInt64(column) != 0; }
    bool isNull(const char* column) const;

    // By position, for aggregates such as SELECT count(*).
    QString textAt(int i) const;
    qint64 int64At(int i) const;
    double doubleAt(int i) const;
    bool isNullAt(int i) const;
    int columnCount() const;

    // A value of the current row as SQLite holds it, a text's or blob's bytes valid until the next
    // step: what a list that keeps its rows compactly copies (RowPack), read at once because a
    // list of 100,000 rows reads two million of them.
    enum class Type { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
    Type typeAt(int i) const;
    struct Value {
        Type type = Type::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView bytes;
    };
    Value valueAt(int i) const;

private:
    friend class Database;
    Query(Database* owner, sqlite3_stmt* stmt);
    int column(const char* name) const;
    void fail();

    // Whether the connection takes no statement now (another one pumps); the query then carries
    // the refusal.
    bool refused();
    void release();

    Database* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    int nextParam_ = 1;
    bool ok_ = true;
    Error error_;
    mutable QHash<QByteArray, int> columns_;
};

// Whether a statement finds a row; or a failed read.
Read<bool> anyRow(Query q);

// What a read that found no (more) row came to: no such row, or the failure that ended it.
template <typename T>
Read<T> noRow(const Query& q) {
    if (!q.ok()) return q.failure();
    return {};
}

// What SQLite keeps beside a database file while it is open, or leaves when it was cut short: the
// rollback journal, the write-ahead log and its index.
inline constexpr const char* kBeside[] = {"-journal", "-wal", "-shm"};
// Removes what SQLite left beside `file`; the file itself stays. Done when nothing of it is left;
// otherwise the system's words, naming what stays.
Done removeBeside(const QString& file);

// Why an open failed.
enum class OpenFailure { None, Missing, CannotOpen, Busy, WrongKey };

// Called now and then while a long check runs, so that the caller can handle events.
using Pump = std::function<void()>;

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing keyed database. Fails (and leaves the file untouched) when the file is
    // missing, is not a database, was written with another key, or stays locked by another
    // program for longer than the busy time-out; openFailure() tells which. Every connection runs
    // with the rollback journal, so that a closed database is one file: a file in WAL mode is
    // checkpointed and turned back as it opens (a read-only open has it done by a connection of
    // its own that may write).
    Done open(const QString& path, const QByteArray& key);
    Done openReadOnly(const QString& path, const QByteArray& key);
    // Creates a new keyed database, readable by its owner only; the file must not exist yet.
    Done create(const QString& path, const QByteArray& key);
    // A plain database in memory, for comparing shapes.
    Done openInMemory();
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    QString path() const { return path_; }
    OpenFailure openFailure() const { return openFailure_; }

    // How long a statement waits for a lock another connection holds before it fails.
    static constexpr int kBusyTimeoutMs = 2000;
    void setBusyTimeout(int ms);

    // Several statements, no parameters (schema scripts, pragmas).
    Done execScript(const QString& sql);
    // One statement; a text holding a second one is refused, never half run.
    Query prepare(const QString& sql);

    // Prepare, bind every argument in order, and run a statement that returns no rows.
    template <typename... Args>
    Done exec(const QString& sql, const Args&... args) {
        Query q = prepare(sql);
        (q.bind(args), ...);
        return q.exec();
    }
    // Prepare and bind for reading; call next() on the result.
    template <typename... Args>
    Query select(const QString& sql, const Args&... args) {
        Query q = prepare(sql);
        (q.bind(args), ...);
        return q;
    }

    // Whether one of this connection's statements is handing its turn to the events (Pumping).
    // Meanwhile the connection refuses every statement, script, transaction and copy step with
    // kBusyText (SQLITE_MISUSE: not a lock of another program, nor damage): what an event starts
    // asks this first when it would rather wait than fail.
    bool pumping() const { return pumping_; }
    static constexpr const char* kBusyText = "数据库正忙，请稍后再试。";

    qint64 lastInsertId() const;
    int changes() const;
    bool inTransaction() const;

    // SQLite's check of the whole file: every page, every b-tree and, unless `quick`, every index
    // against its table. A failure holds the first complaints (or why the check could not run).
    // SQLite gives a progress handler no turn during it: a caller that must keep its window alive
    // runs it on a thread of its own (background::run).
    Done integrityCheck(bool quick);

    // Every open transaction of every connection in the process. None may be open while a prompt
    // or a modal window shows; the tests' prompt and modal handlers check it.
    static int openTransactions();

    sqlite3* handle() const { return handle_; }

private:
    friend class Copy;
    friend class Pumping;
    friend class Query;
    friend class Transaction;
    Done openWith(const QString& path, const QByteArray& key, int flags);
    // Every failure is handed back to the caller in its result; this keeps the last one for the
    // query that meets it.
    Error setError();
    // A failure SQLite reported with `code` and `words`.
    Error engineFailure(int code, const QString& words);
    Error fail(QString text, int code);
    Error refuse();
    // A statement dropped while another one pumps is finalized once the pumping ends.
    void finalize(sqlite3_stmt* stmt);
    void finalizeParked();

    sqlite3* handle_ = nullptr;
    QString path_;
    Error last_;
    int depth_ = 0;
    bool pumping_ = false;
    std::vector<sqlite3_stmt*> parked_;
    OpenFailure openFailure_ = OpenFailure::None;
    std::vector<Copy*> copies_;  // copies under way from this connection
};

// While it lives, the statements of `d` call `pump` every few milliseconds, so that a query or a
// write that must run whole keeps its window alive. During the pump `d` refuses any other
// statement (Database::pumping), so nothing the pump starts reaches SQLite from inside its own
// progress handler, and the pumping statement runs on unharmed. The pump must not close `d`.
class Pumping {
public:
    Pumping(Database& d, Pump pump);
    ~Pumping();
    Pumping(const Pumping&) = delete;
    Pumping& operator=(const Pumping&) = delete;

private:
    static int turn(void* self);
    Database* db_;
    bool active_ = false;
    Pump pump_;
    QElapsedTimer since_;
};

// Runs the enclosed writes as one unit: rolls back unless commit() succeeded. Nested guards become
// savepoints of the outer transaction.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Whether the transaction began, or why not.
    const Done& begun() const { return begun_; }
    Done commit();

private:
    Database& db_;
    Done begun_;
    bool started_ = false;
    bool done_ = false;
    int level_ = 0;
};

}  // namespace db
