#pragma once
// The members the SMS window may write to: only those with a mobile number.

#include <vector>

#include "contact/recipients.h"
#include "platform/db.h"

namespace smsstore {

// The members with a mobile number that pass every filter that is on, in the order they were
// added; or a failed read.
db::Read<std::vector<sms::Recipient>> findRecipients(db::Database& d, const sms::RecipientFilter& f,
                                                     const QDate& today);

}  // namespace smsstore
