/*
 * Gives the windows shared helpers for rounding, level names, rights, backups and a few desktop
 * actions. The shorter overloads supply the settings in force or the logged-in administrator's
 * rights to the full versions. A backup first prepares its folder and file name, and copies only
 * if that succeeded.
 */
#include "core/shared.h"

#include <QDir>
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
    // Halves go towards positive infinity: 0.125 gives 0.13, but -0.125 gives -0.12.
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
    // With "10", Settings (index 0) is allowed, Members (index 1) refused, and Recharge lies past
    // the end, so it is allowed.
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

db::Result<QString> BackupTarget(QString& folder) {
    // The caller's text gains the slash, while cleanPath drops it again for `dir`: "D:/bak"
    // becomes "D:/bak/", and the file "D:/bak/quorix.zdb".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString dir = QDir::cleanPath(folder);
    // Made for its owner alone; a failure says why (a file in its place, a parent that is
    // missing or no folder, no permission).
    if (const db::Done made = files::makeFolder(dir); !made) return made.failure();
    return dir + QStringLiteral("/quorix.zdb");
}

db::Result<BackedUp> BackupDb(QString& folder, const std::function<void(int, int)>& progress) {
    const db::Result<QString> target = BackupTarget(folder);
    if (target.failed()) return target.failure();
    db::Copy copy(appdb::conn(), *target, appdb::key());
    if (!copy.run(progress)) return db::Error{copy.error(), copy.code()};
    return BackedUp{copy.unflushed()};
}

QString BrowseFolder(QWidget* owner, const QString& prompt, const QString& start) {
    return picker::browseFolder(owner, prompt, start);
}
