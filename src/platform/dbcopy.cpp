#include "platform/dbcopy.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

#include "platform/background.h"
#include "platform/db.h"
#include "platform/files.h"

namespace db {

namespace {
// A lock another program holds on the source is waited for this long, then the copy gives up.
constexpr int kBusyLimitMs = 10000;

// What an unencrypted database file starts with.
bool inTheClear(const QString& file) {
    QFile f(file);
    return !f.open(QIODevice::ReadOnly) || f.read(16) == QByteArray("SQLite format 3", 16);
}

std::function<void()> gFlushHook;

// Where a copy is written until it is complete.
QString unfinished(const QString& dest) {
    return dest + QStringLiteral(".part");
}
}  // namespace

Copy::Copy(Database& source, QString destPath, QByteArray key, int pagesPerStep)
    : source_(&source),
      dest_(std::move(destPath)),
      tmp_(unfinished(dest_)),
      key_(std::move(key)),
      pages_(pagesPerStep) {
    source_->copies_.push_back(this);
}

Copy::~Copy() {
    abandon();
}

void Copy::removeLeftovers(const QString& destPath) {
    (void)removeBeside(unfinished(destPath));
    QFile::remove(unfinished(destPath));
}

void Copy::setFlushHook(std::function<void()> hook) {
    gFlushHook = std::move(hook);
}

void Copy::cancel(const std::function<void()>& pump) {
    if (state_ != State::Running) return;
    if (flush_.valid()) {
        // Whole and on its way to the disk: only the rename is left, and the copy is kept.
        flush_.wait(pump);
        complete();
        return;
    }
    // A copy the size of the shop takes a while to give back to the file system.
    if (backup_) sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    out_.reset();
    background::run([tmp = tmp_] { QFile::remove(tmp); }, pump);
    fail(QStringLiteral("复制已取消"), SQLITE_ABORT);
}

void Copy::fail(const QString& text, int code) {
    if (backup_) sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    out_.reset();
    QFile::remove(tmp_);
    state_ = State::Failed;
    error_ = text;
    code_ = code;
}

void Copy::abandon() {
    if (state_ == State::Running) {
        if (flush_.valid()) {
            // The flush needs nothing of the source: the copy ends as it would have.
            flush_.wait();
            complete();
        } else {
            fail(QStringLiteral("数据库已关闭，复制没有完成"), SQLITE_ABORT);
        }
    }
    if (source_) {
        auto& list = source_->copies_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        source_ = nullptr;
    }
}

bool Copy::start() {
    if (!source_->isOpen()) {
        fail(QStringLiteral("数据库未打开"), SQLITE_MISUSE);
        return false;
    }
    // Renaming a copy over the open file would leave the source on a deleted file.
    const QString live = QFileInfo(source_->path()).canonicalFilePath();
    if (!live.isEmpty() && QFileInfo(dest_).canonicalFilePath() == live) {
        fail(QStringLiteral("备份文件不能是正在使用的数据库：%1").arg(dest_), SQLITE_MISUSE);
        return false;
    }
    removeLeftovers(dest_);
    out_ = std::make_unique<Database>();
    if (const Done created = out_->create(tmp_, key_); !created) {
        fail(created.error(), SQLITE_CANTOPEN);
        return false;
    }
    // The copy's pages go to the file as they come, a step's worth at a time: no need for the
    // reader's large cache, and the end writes little. Nothing is flushed before the copy is
    // whole: the flush at the end (finish) makes it durable before it takes its name.
    (void)out_->execScript(QStringLiteral("PRAGMA cache_size = -1024; PRAGMA synchronous = OFF;"));
    backup_ = sqlite3_backup_init(out_->handle(), "main", source_->handle(), "main");
    if (!backup_) {
        fail(QStringLiteral("复制数据库时出错：%1")
                 .arg(QString::fromUtf8(sqlite3_errmsg(out_->handle()))),
             sqlite3_errcode(out_->handle()));
        return false;
    }
    return true;
}

void Copy::finish() {
    const int rc = sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    if (rc != SQLITE_OK) {
        fail(QStringLiteral("复制数据库时出错：%1").arg(QString::fromUtf8(sqlite3_errstr(rc))), rc);
        return;
    }
    out_.reset();
    // Hundreds of megabytes may wait to reach the disk, and the file the copy replaces may give
    // as many back: both happen beside the caller's events. The copy takes its name only once it
    // is on the disk, encrypted, and opens with its key again: pages copied from a database
    // without a key leave no room for the cipher's checksums, and such a copy is written whole
    // yet never opens.
    auto flush = [tmp = tmp_, dest = dest_, key = key_, hook = gFlushHook] {
        const auto failed = [](const Done& d) { return Flushed{Flushed::Failed, d.error()}; };
        if (hook) hook();
        if (const Done synced = files::syncFile(tmp); !synced) return failed(synced);
        if (inTheClear(tmp)) return Flushed{Flushed::InTheClear, {}};
        if (Database check; !check.openReadOnly(tmp, key)) return Flushed{Flushed::WontOpen, {}};
        // What SQLite left beside the file this copy replaces belongs to that file: played onto
        // the copy, it would spoil it. Its removal reaches the disk before the rename does, or a
        // power cut could keep the new name with the old log beside it.
        if (const Done removed = removeBeside(dest); !removed) return failed(removed);
        if (const Done folder = files::syncFolderOf(dest); !folder) return failed(folder);
        const files::Placed placed = files::renameIntoPlace(tmp, dest);
        if (!placed.renamed) return failed(placed.done);
        return Flushed{Flushed::Renamed, placed.done.failed() ? placed.done.error() : QString()};
    };
    flush_ = background::start(std::move(flush));
}

void Copy::complete() {
    const Flushed f = flush_.get();
    switch (f.outcome) {
        case Flushed::Renamed:
            state_ = State::Done;
            unflushed_ = f.failure;
            return;
        case Flushed::InTheClear:
            fail(QStringLiteral("备份文件没有加密：%1").arg(dest_), SQLITE_MISUSE);
            return;
        case Flushed::WontOpen:
            fail(QStringLiteral("备份文件无法用密钥打开：%1").arg(dest_), SQLITE_MISUSE);
            return;
        case Flushed::Failed:
            fail(f.failure, SQLITE_IOERR);
            return;
    }
}

bool Copy::sourceUnreadable() const {
    if (state_ != State::Failed) return false;
    // What writing the copy can meet; anything else came from a source page that did not read
    // back (a page whose checksum fails decrypts to nothing, which SQLite reports as a plain
    // error).
    switch (code_ & 0xff) {
        case SQLITE_IOERR:
            return code_ == SQLITE_IOERR_READ || code_ == SQLITE_IOERR_SHORT_READ;
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_ABORT:
        case SQLITE_MISUSE:
            return false;
        default:
            return true;
    }
}

bool Copy::sourceBusy() const {
    return state_ == State::Failed &&
           ((code_ & 0xff) == SQLITE_BUSY || (code_ & 0xff) == SQLITE_LOCKED);
}

Copy::State Copy::step() {
    if (state_ != State::Running) return state_;
    if (flush_.valid()) {
        // The flush runs on: this step only looks whether it has ended.
        if (flush_.ended()) complete();
        return state_;
    }
    if (!source_) {
        fail(QStringLiteral("数据库已关闭，复制没有完成"), SQLITE_ABORT);
        return state_;
    }
    if (source_->pumping()) {
        const Error busy = source_->refuse();
        fail(busy.text, busy.code);
        return state_;
    }
    if (!backup_ && !start()) return state_;
    const int rc = sqlite3_backup_step(backup_, pages_);
    total_ = sqlite3_backup_pagecount(backup_);
    done_ = total_ - sqlite3_backup_remaining(backup_);
    switch (rc) {
        case SQLITE_OK:
            waiting_ = false;
            break;
        case SQLITE_DONE:
            waiting_ = false;
            finish();
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            // Another program writes the source: wait for it, within limits.
            if (!waiting_) busySince_.start();
            waiting_ = true;
            if (busySince_.elapsed() > kBusyLimitMs)
                fail(QString::fromUtf8(kHeldText) + QStringLiteral("，复制没有完成"), rc);
            break;
        default: {
            // A damaged source page, a full disk: where, and SQLite's words for it, with the
            // system's reason when writing the copy failed.
            // Before the first step the source's size is not known yet: no pages to name.
            const int last = pages_ > 0 ? std::min(total_, done_ + pages_) : total_;
            QString words = QString::fromUtf8(sqlite3_errstr(rc));
            int writeErrno = 0;
            if (out_)
                sqlite3_file_control(out_->handle(), "main", SQLITE_FCNTL_LAST_ERRNO, &writeErrno);
            if (writeErrno != 0) words = fileFailure(words, writeErrno).text;
            fail(last > done_ ? QStringLiteral("复制第 %1 至 %2 页时出错：%3")
                                    .arg(done_ + 1)
                                    .arg(last)
                                    .arg(words)
                              : QStringLiteral("复制数据库时出错：%1").arg(words),
                 rc);
            break;
        }
    }
    return state_;
}

bool Copy::run(const Progress& progress) {
    while (step() == State::Running) {
        if (progress) progress(done_, total_);
        if (waiting_) QThread::msleep(20);
        if (flushing()) {
            std::function<void()> pump;
            if (progress) pump = [&] { progress(done_, total_); };
            flush_.wait(pump);
        }
    }
    if (state_ == State::Done && progress) progress(total_, total_);
    return state_ == State::Done;
}

}  // namespace db
