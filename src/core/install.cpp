#include "core/install.h"

#include <QSettings>

#include "core/paths.h"

namespace install {

namespace {
QString value(const char* key, const char* fallback) {
    QSettings ini(paths::iniFile(), QSettings::IniFormat);
    const QString v = ini.value(QLatin1String(key)).toString().trimmed();
    return v.isEmpty() ? QString::fromUtf8(fallback) : v;
}
}  // namespace

QString siteUrl() {
    // A base address: the links append their own "/...".
    QString url = value("links/site", "https://www.quorix.example");
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}
QString supportEmail() {
    return value("links/email", "support@quorix.example");
}
QString smsBaseUrl() {
    return value("sms/base", "http://sms.quorix.example");
}
QString version() {
    return QStringLiteral(QUORIX_VERSION);
}

}  // namespace install
