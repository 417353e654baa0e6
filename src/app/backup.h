#pragma once
// Backup, restore and initialisation of the shop database, and the minute count of the timed
// backup.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/appdb.h"
#include "core/shopfile.h"
#include "platform/db.h"

class QWidget;
namespace db {
class Copy;
}

// The timed backup's minute count. One tick a minute; a copy is due once the count reaches the
// interval (hours x 60) while timed backup is on.
class BackupClock {
public:
    enum class Tick { Nothing, Copy };
    // `intervalText` is the hours box as it stands; an empty, non-numeric, zero or overflowing
    // interval never makes a copy. A tick while the database is busy (a transaction open, or a
    // backup, restore or initialisation under way) makes no copy either; the count stays due, so
    // the next tick does.
    Tick tick(bool autoBackup, const QString& intervalText, bool busy);
    // The copy was attempted: the count starts again.
    void copied() { count_ = 0; }
    int count() const { return count_; }

private:
    int count_ = 0;
};

// The timed backup copies between events, a few hundred pages per turn of the event loop, so the
// main window never waits for it. Silent: its result, a failure with its reason, is only
// signalled.
class TimedBackup : public QObject {
    Q_OBJECT
public:
    explicit TimedBackup(QObject* parent = nullptr);
    ~TimedBackup() override;
    // Starts a copy of the live database into `folder` (made ready as BackupDb does).
    void start(QString& folder);
    bool running() const;
    // Drops a copy still copying pages; nothing is left of it. A copy already reaching the disk
    // is finished: it is waited for, with `pump` called meanwhile, and takes its name
    // (db::Copy::cancel).
    void cancel(const std::function<void()>& pump = {});
    // Ends the copy as cancel() does; a copy already reaching the disk is waited for beside the
    // events, under a progress window over `parent` once the wait takes a moment.
    void end(QWidget* parent, const QString& caption);

signals:
    void finished(const db::Done& outcome);

private:
    void step();
    std::unique_ptr<db::Copy> copy_;
    QTimer turn_;
};

namespace backup {

// Whether a backup, restore or initialisation window is open; the timed backup waits meanwhile,
// and one under way when such a window opens is dropped.
bool fileWorkOpen();

// The interval in minutes, or 0 when the text gives no usable interval.
int intervalMinutes(const QString& hoursText);

// The quick check of a restore source before the operator is asked: it opens with the
// installation key and its schema is this program's, nothing less and nothing more, with the
// settings rows. A refusal says what is wrong in words for the operator.
shopfile::Check checkSource(const QString& file);

// Puts a checked copy of `source` in place of the live database (appdb::replaceLive), showing its
// progress over `parent`; the settings are reloaded from the data in place afterwards. A failure
// that leaves no shop open says that the program ends.
db::Result<appdb::Replaced> replaceLiveDatabase(QWidget* parent, const QString& caption,
                                                const QString& source);
// Once a replacement has left no shop open, and the operator has read why: the run ends, through
// the closing of the window `parent` belongs to (the main window).
void endRunWithoutShop(QWidget* parent);

}  // namespace backup

// The three database entries of the system menu; the menu tests their right.
void openBackup(QWidget* parent);
void openRestore(QWidget* parent);
void initDatabase(QWidget* parent);
