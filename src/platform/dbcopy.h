#pragma once
// A copy of a whole database through SQLite's online backup, a few hundred pages per step, so
// that the caller can show progress and handle events in between. The source connection stays
// usable meanwhile: what it writes between steps reaches the copy too. The copy reaches the disk
// in one flush at the end, on a thread of its own, while the steps go on returning.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/background.h"

struct sqlite3_backup;

namespace db {

class Database;

class Copy {
public:
    // About a megabyte a step: a few milliseconds of work between two turns of the event loop.
    static constexpr int kPagesPerStep = 256;

    // Copies `source` into `destPath`, keyed with `key`. The copy is written beside it
    // (owner-only) and takes that name only when complete, encrypted and opening with `key`.
    Copy(Database& source, QString destPath, QByteArray key, int pagesPerStep = kPagesPerStep);
    ~Copy();  // an unfinished copy leaves no file behind
    // What a copy into `destPath` leaves when its process ends in the middle: the unfinished file
    // and its journals. `destPath` itself stays.
    static void removeLeftovers(const QString& destPath);
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    enum class State { Running, Done, Failed };
    // Copies the next pages; the last step renames the copy into place.
    State step();
    State state() const { return state_; }
    // Runs the remaining steps, reporting after each.
    using Progress = std::function<void(int done, int total)>;
    bool run(const Progress& progress = {});

    int done() const { return done_; }    // pages copied so far
    int total() const { return total_; }  // pages of the source; 0 before the first step
    QString error() const { return error_; }
    int code() const { return code_; }  // SQLite's result code of a failure
    // Whether the copy failed on a source page that does not read back (damaged or cut short),
    // or on a lock another program kept on the source.
    bool sourceUnreadable() const;
    bool sourceBusy() const;
    // Whether the last step found the source locked by another program (the next one tries again).
    bool waiting() const { return waiting_; }
    // Whether the copy is whole and reaching the disk on a thread of its own: a step only looks
    // whether that has ended.
    bool flushing() const { return state_ == State::Running && flush_.valid(); }

    // When the copy is done but its folder could not be flushed after it took its name: the
    // system's words (a power cut could still lose the copy). Empty otherwise.
    QString unflushed() const { return unflushed_; }

    // Drops a copy still copying pages, leaving nothing of it. A copy whose pages are all written
    // is finished: its flush to the disk is waited for, with `pump` called every few milliseconds
    // meanwhile, and it takes its name as it would have. What a dropped copy wrote is removed
    // beside the pump too. The destructor does the same without a pump.
    void cancel(const std::function<void()>& pump);

    // Test hook: runs on the flush's thread before the flush (an empty one removes it).
    static void setFlushHook(std::function<void()> hook);

private:
    friend class Database;
    bool start();
    void finish();
    void complete();
    void fail(const QString& text, int code);
    void abandon();  // the source is closing

    Database* source_;
    QString dest_;
    QString tmp_;
    QByteArray key_;
    int pages_;
    std::unique_ptr<Database> out_;
    sqlite3_backup* backup_ = nullptr;
    // The end of a finished copy, beside the caller: its flush to the disk and its new name.
    struct Flushed {
        enum Outcome { Renamed, Failed, InTheClear, WontOpen } outcome = Renamed;
        QString failure;  // the system's words: why it failed, or why a renamed copy's folder
                          // could not be flushed
    };
    background::Job<Flushed> flush_;
    State state_ = State::Running;
    int done_ = 0;
    int total_ = 0;
    bool waiting_ = false;  // the source was locked at the last step
    QElapsedTimer busySince_;
    QString error_;
    int code_ = 0;
    QString unflushed_;
};

}  // namespace db
