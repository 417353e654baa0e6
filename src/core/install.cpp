#include "core/install.h"

#include <QSettings>

#include "core/paths.h"
#include "platform/files.h"

namespace install {

namespace {
// A few lines of settings; QSettings reads the whole file at once.
constexpr qint64 kMaxIni = 64 * 1024;

QString value(const char* key, const char* fallback) {
    // What cannot be read safely serves nobody: the defaults stand in for it (the start has said
    // what is wrong with it).
    QString v;
    if (check()) {
        QSettings ini(paths::iniFile(), QSettings::IniFormat);
        v = ini.value(QLatin1String(key)).toString().trimmed();
    }
    return v.isEmpty() ? QString::fromUtf8(fallback) : v;
}
// A base address: its users append their own "/...".
QString baseUrl(const char* key, const char* fallback) {
    QString url = value(key, fallback);
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}
}  // namespace

db::Done check() {
    if (const auto read = files::readSmall(paths::iniFile(), kMaxIni); read.failed())
        return read.failure();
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
