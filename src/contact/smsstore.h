#pragma once
// The members the SMS window may write to: only those with a mobile number.

#include <optional>
#include <vector>

#include "contact/recipients.h"

namespace db {
class Database;
}

namespace smsstore {

// The members with a mobile number that pass every filter that is on, in the order they were
// added; nothing when the read failed.
std::optional<std::vector<sms::Recipient>> findRecipients(db::Database& d,
                                                          const sms::RecipientFilter& f,
                                                          const QDate& today);

}  // namespace smsstore
