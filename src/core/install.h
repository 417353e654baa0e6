#pragma once
// Settings of the installation that do not live in the shop database, read from "quorix.ini" in
// the program folder. Missing values fall back to the defaults below.

#include <QByteArray>
#include <QString>
#include <map>

#include "platform/db.h"

namespace install {

// Reads quorix.ini once, at the start, and keeps its values for the run: the file is never
// opened again, so nothing put in its place later can hold a window. Not there: every value is
// its default. Refused, with the words that say what is wrong with it, unless it is a regular
// file of at most 64 KiB; every value is then its default too.
db::Done load();

// The values of an ini text, "section/key" -> value: [section] lines, key = value lines, blanks
// around both trimmed, a value in double quotes taken without them, lines starting with ; or #
// ignored.
std::map<QString, QString> parse(const QByteArray& text);

QString siteUrl();       // [links] site, without a trailing "/"
QString supportEmail();  // [links] email
QString smsBaseUrl();    // [sms] base, without a trailing "/"
int smsTimeoutMs();      // [sms] timeout, in seconds (decimals allowed): how long one request waits
QString version();       // the build's version

}  // namespace install
