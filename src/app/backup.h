#pragma once
// Backup, restore and initialisation of the shop database, and the minute count of the timed
// backup.

#include <QString>

class QWidget;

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

namespace backup {

// Whether a backup, restore or initialisation window is open; the timed backup waits meanwhile.
bool fileWorkOpen();

// The interval in minutes, or 0 when the text gives no usable interval.
int intervalMinutes(const QString& hoursText);

// Checks a restore source: it must open with the installation key and hold this program's
// tables. `error` says what is wrong in words for the operator.
bool checkSource(const QString& file, QString* error);

// Puts a copy of `source` in place of the live database and reopens it; the settings are
// reloaded from the new data. `error` holds the system's error text on failure.
bool replaceLiveDatabase(const QString& source, QString* error);

}  // namespace backup

// The three entries of the system menu (right 10).
void openBackup(QWidget* parent);
void openRestore(QWidget* parent);
void initDatabase(QWidget* parent);
