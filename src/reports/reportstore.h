#pragma once
// What the record views, the consumption ranking and the overview statistics read and write: the
// journals of recharges, exchanges and goods movements, the members' accumulated consumption, and
// the sums of a period. Every read tells what it found from a failed read, and every write carries
// its own failure.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db.h"
#include "reports/journals.h"
#include "reports/overview.h"

class QueryRows;

namespace reportstore {

// The records of a journal whose time lies from `start` to `end`, both included, newest first
// (equal times by descending key), in one statement, for a view's list: kept packed and formatted
// as they are shown. A store for them, and the read into it.
std::unique_ptr<QueryRows> newJournalRows(journals::Journal j);
db::Done journalInto(db::Database& d, journals::Journal j, const QDateTime& start,
                     const QDateTime& end, QueryRows& rows);
// Deletes one record by its key and nothing else. A record that is gone already is no failure.
db::Done deleteRecord(db::Database& d, journals::Journal j, qint64 key);

// The consumption ranking: brings the accumulated consumption (allcon) of every member whose card
// is not a count card up to date with the sum of its consumption records, in cents, and keeps
// those members packed for the ranking's list (card number, name, the sum as its shortest decimal
// text), largest sum first (equal sums in table order). One aggregate query; only the members
// whose sum changed are written, in one transaction; `written` gets their number.
std::unique_ptr<QueryRows> newRankingRows();
db::Done rankInto(db::Database& d, QueryRows& rows, int* written = nullptr);

// The figures of the period from `start` to `end`, both included; with `admin`, only the rows
// that administrator wrote (names compared without regard to letter case).
db::Read<Overview> overview(db::Database& d, const QDateTime& start, const QDateTime& end,
                            const std::optional<QString>& admin);

// The administrators' names, in table order.
db::Read<QStringList> adminNames(db::Database& d);
// Whether the shop holds any member row at all, the walk-in card included.
db::Read<bool> anyMember(db::Database& d);

}  // namespace reportstore
