#pragma once
// Settings of the installation that do not live in the shop database, read from "quorix.ini" in
// the program folder. Missing values fall back to the defaults below.

#include <QString>

namespace install {

QString siteUrl();       // [links] site, without a trailing "/"
QString supportEmail();  // [links] email
QString smsBaseUrl();    // [sms] base, without a trailing "/"
int smsTimeoutMs();      // [sms] timeout, in seconds (decimals allowed): how long one request waits
QString version();       // the build's version

}  // namespace install
