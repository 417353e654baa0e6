#pragma once
// The members the SMS window may write to: only those with a mobile number.

#include <memory>

#include "contact/recipients.h"

namespace db {
class Database;
}
class QueryRows;

namespace smsstore {

// The rows of the recipient list, kept packed as the query reads them and formatted by
// recipientRow() when the list shows them.
std::unique_ptr<QueryRows> newRecipientRows();
// Reads the members with a mobile number that pass every filter that is on into `rows`, in the
// order they were added; false when the read failed.
bool findInto(db::Database& d, const sms::RecipientFilter& f, const QDate& today, QueryRows& rows);

}  // namespace smsstore
