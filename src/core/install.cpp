/*
 * Settings are read from the ini file once into a map in memory, and the accessors look their
 * values up there on each call, putting a default in place of a missing or empty one. load() has
 * to run before the accessors for the file to have any effect; until then, and after a failed
 * read, they return the defaults.
 */
#include "core/install.h"

#include "core/paths.h"
#include "platform/files.h"

namespace install {

namespace {
// A few lines of settings.
constexpr qint64 kMaxIni = 64 * 1024;

std::map<QString, QString> gValues;  // as loaded at the start

QString value(const char* key, const char* fallback) {
    const auto found = gValues.find(QLatin1String(key));
    const QString v = found == gValues.end() ? QString() : found->second;
    // A key present with nothing after its "=" counts as missing, so it gets the fallback too.
    return v.isEmpty() ? QString::fromUtf8(fallback) : v;
}
// A base address: its users append their own "/...".
QString baseUrl(const char* key, const char* fallback) {
    QString url = value(key, fallback);
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}
}  // namespace

// A key set twice keeps its last value, and keys before the first section line are stored without
// a prefix. For example "[sms]" followed by timeout = "2.5" gives "sms/timeout" -> 2.5, which
// smsTimeoutMs() turns into 2500.
std::map<QString, QString> parse(const QByteArray& text) {
    std::map<QString, QString> values;
    QString section;
    for (const QString& raw : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return that a file with Windows line ends leaves
        // after the split.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // No "=" (-1) or no key before it (0): the line is skipped without an error.
        if (eq <= 0) continue;
        QString v = line.mid(eq + 1).trimmed();
        // The size test keeps a value that is one lone quote from counting as both its opening and
        // its closing one.
        if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
            v = v.mid(1, v.size() - 2);
        const QString key = line.left(eq).trimmed();
        values[section.isEmpty() ? key : section + QLatin1Char('/') + key] = v;
    }
    return values;
}

db::Done load() {
    // Cleared before reading, so a refused file leaves defaults and not the values of an earlier
    // load.
    gValues.clear();
    const auto read = files::readSmall(paths::iniFile(), kMaxIni);
    if (read.failed()) return read.failure();
    if (read) gValues = parse(*read);
    return {};
}

QString siteUrl() {
    return baseUrl("links/site", "https://www.quorix.example");
}
QString supportEmail() {
    return value("links/email", "support@quorix.example");
}
QString smsBaseUrl() {
    return baseUrl("sms/base", "http://sms.quorix.example");
}
int smsTimeoutMs() {
    constexpr double kDefaultSeconds = 15;
    bool ok = false;
    const double s = value("sms/timeout", "").toDouble(&ok);
    // A missing, unreadable or absurd value falls back; an hour is the most a request may wait.
    const double seconds = ok && s > 0 && s <= 3600 ? s : kDefaultSeconds;
    return static_cast<int>(seconds * 1000);
}
QString version() {
    return QStringLiteral(QUORIX_VERSION);
}

}  // namespace install
