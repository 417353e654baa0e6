#include "core/shared.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "core/appdb.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/dbcopy.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/picker.h"
#include "platform/prompt.h"

double Round2(double amount) {
    return std::floor(amount * 100 + 0.5) / 100;
}

QString GetLvName(const std::vector<MemberLevel>& levels, qint64 points) {
    for (const MemberLevel& lv : levels)
        if (lv.lower <= points && points <= lv.upper) return lv.name;
    return QString();
}

QString GetLvName(qint64 points) {
    return GetLvName(settings().lvMberlv, points);
}

bool HasPer(const QString& per, Right r) {
    const int at = static_cast<int>(r) - 1;
    return !(at < per.size() && per[at] == u'0');
}

bool HasPer(Right r) {
    return HasPer(session().AdminPer, r);
}

void NoPer(QWidget* parent) {
    prompt::warn(parent, QStringLiteral("您没有权限执行此操作。"));
}

void OpenUrl(const QString& target) {
    desktop::openUrl(target);
}

QString BackupTarget(QString& folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString dir = QDir::cleanPath(folder);
    if (!files::makeFolder(dir)) return QString();
    return dir + QStringLiteral("/quorix.zdb");
}

bool BackupDb(QString& folder, const std::function<void(int, int)>& progress) {
    const QString target = BackupTarget(folder);
    if (target.isEmpty()) return false;
    db::Copy copy(appdb::conn(), target, appdb::key());
    return copy.run(progress);
}

QString BrowseFolder(QWidget* owner, const QString& prompt, const QString& start) {
    return picker::browseFolder(owner, prompt, start);
}
