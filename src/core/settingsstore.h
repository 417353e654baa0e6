#pragma once
// The settings keys and the seven rule tables, read into a Settings value and written back from
// one.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/settings.h"

namespace db {
class Database;
}

namespace settingsstore {

inline const QString kNoName = QStringLiteral("noname");    // shopname: no shop name set
inline const QString kDefPath = QStringLiteral("defpath");  // bakpath: the default folder

// The backup folder a stored bakpath names: "defpath" is the program folder's "dbbak/".
QString backupFolder(const QString& stored);

// Reads every key and rule table (rule rows in list order). A missing key row, an option value
// out of range or a failed read sets `readError` and leaves that field as the default. A failed
// read stops the reading and leaves the database's words in `failure`. A bakpath of "defpath"
// becomes the program folder's "dbbak/" and is written back at once.
Settings load(db::Database& d, bool* readError, QString* failure = nullptr);

// The gifts alone, for a window that must show the stock as it stands now.
bool loadGifts(db::Database& d, std::vector<Gift>* gifts);

struct SaveResult {
    bool ok = false;            // everything was written, or nothing was
    bool missingKeys = false;   // some key row is missing: it was skipped, the rest written
    QString error;              // why nothing was written
    QStringList giftStockKept;  // gifts whose typed stock gave way to one changed meanwhile
};

// Writes every key and rewrites every rule table in list order, as one transaction. With
// `giftsRead`, the gift table as the window read it, the gift stock is merged with the table's
// as it stands (MergeGiftStock); without, the gifts are written as listed.
SaveResult save(db::Database& d, const Settings& s, const std::vector<Gift>* giftsRead = nullptr);

}  // namespace settingsstore
