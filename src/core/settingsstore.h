#pragma once
// The settings keys and the seven rule tables, read into a Settings value and written back from
// one.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/settings.h"
#include "platform/db.h"

namespace settingsstore {

inline const QString kNoName = QStringLiteral("noname");    // shopname: no shop name set
inline const QString kDefPath = QStringLiteral("defpath");  // bakpath: the default folder

// The backup folder a stored bakpath names: "defpath" is the program folder's "dbbak/".
QString backupFolder(const QString& stored);

// Reads every key and rule table (rule rows in list order); or a failed read, which stops the
// reading. A missing key row or an option value out of range sets `readError` and leaves that
// field as the default. A bakpath of "defpath" becomes the program folder's "dbbak/" and is
// written back at once.
struct Loaded {
    Settings settings;
    bool readError = false;
};
db::Read<Loaded> load(db::Database& d);

// The gifts alone, for a window that must show the stock as it stands now; or a failed read.
db::Read<std::vector<Gift>> loadGifts(db::Database& d);

// What a save wrote when it did not fail: everything, or nothing when it was refused.
struct Saved {
    bool missingKeys = false;   // some key row is missing: it was skipped, the rest written
    QString refusal;            // a whole number that does not fit its column: nothing written
    QStringList giftStockKept;  // gifts whose typed stock gave way to one changed meanwhile
};
// Writes every key and rewrites every rule table in list order, as one transaction; a failure
// writes nothing. With `giftsRead`, the gift table as the window read it, the gift stock is merged
// with the table's as it stands (MergeGiftStock); without, the gifts are written as listed.
db::Result<Saved> save(db::Database& d, const Settings& s,
                       const std::vector<Gift>* giftsRead = nullptr);

}  // namespace settingsstore
