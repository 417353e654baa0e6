#pragma once
// Settings of the installation that do not live in the shop database, read from "quorix.ini" in
// the program folder. Missing values fall back to the defaults below.

#include <QString>

#include "platform/db.h"

namespace install {

// Whether quorix.ini can be read: not there, or a regular file of at most 64 KiB. Otherwise the
// words that say what is wrong with it, and every value below is its default.
db::Done check();

QString siteUrl();       // [links] site, without a trailing "/"
QString supportEmail();  // [links] email
QString smsBaseUrl();    // [sms] base, without a trailing "/"
int smsTimeoutMs();      // [sms] timeout, in seconds (decimals allowed): how long one request waits
QString version();       // the build's version

}  // namespace install
