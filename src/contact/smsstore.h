#pragma once
// The members the SMS window may write to: only those with a mobile number.

#include <QDate>
#include <limits>
#include <memory>

#include "contact/recipients.h"

#include "platform/db.h"

class QueryRows;

namespace smsstore {

// The rows of the recipient list, kept packed as the query reads them and formatted by
// recipientRow() when the list shows them.
std::unique_ptr<QueryRows> newRecipientRows();
// Where the list of the members with a mobile number that pass every filter that is on, in the
// order they were added, stands between two of its pages: each page is a statement of its own
// that goes on after the last member read.
struct RecipientCursor {
    RecipientCursor(sms::RecipientFilter f, QDate d) : filter(std::move(f)), today(d) {}
    sms::RecipientFilter filter;
    QDate today;                                        // of the birthday filter
    qint64 rowid = std::numeric_limits<qint64>::min();  // of the last member read
};
// Reads up to `limit` further members and keeps in `rows` those that pass the birthday filter
// too: how many were read, or a failed read. Fewer than `limit`: the list is whole.
db::Read<int> nextRecipients(db::Database& d, RecipientCursor& c, int limit, QueryRows& rows);

}  // namespace smsstore
