#include "app/backup.h"

#include <QFileInfo>

#include "app/frmBkdb.h"
#include "app/frmHfdb.h"
#include "core/appdb.h"
#include "core/mainlink.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/shared.h"
#include "platform/db.h"
#include "platform/modal.h"
#include "platform/numbers.h"
#include "platform/prompt.h"

BackupClock::Tick BackupClock::tick(bool autoBackup, const QString& intervalText, bool busy) {
    if (!autoBackup) return Tick::Nothing;  // the count keeps its value
    const int interval = backup::intervalMinutes(intervalText);
    if (count_ < std::numeric_limits<int>::max()) ++count_;
    if (interval <= 0 || count_ < interval || busy) return Tick::Nothing;
    return Tick::Copy;
}

namespace backup {

namespace {
int gFileWork = 0;

// While a backup, restore or initialisation window is open, the timed backup waits: its copy
// could otherwise replace the very backup the operator is restoring.
struct FileWork {
    FileWork() { ++gFileWork; }
    ~FileWork() { --gFileWork; }
    FileWork(const FileWork&) = delete;
    FileWork& operator=(const FileWork&) = delete;
};

// What the running program holds of the old data is read again from the new one: the settings,
// and, once the file was replaced, the member shown for a sale, which may not exist (or not be the
// same card) any more.
void reloadAfterSwap(bool replaced) {
    settingsHolder().reload(nullptr);
    if (MainLink* main = mainLink(); main && replaced) main->memberGone(main->NowMber());
}
}  // namespace

bool fileWorkOpen() {
    return gFileWork > 0;
}

int intervalMinutes(const QString& hoursText) {
    const QString t = hoursText.trimmed();
    if (t.isEmpty() || !t.front().isDigit()) return 0;
    const qint64 hours = num::leadingWhole(t);
    if (hours <= 0 || hours > num::kMax32 / 60) return 0;
    return static_cast<int>(hours * 60);
}

bool checkSource(const QString& file, QString* error) {
    QString why;
    if (db::Database::checkFile(file, appdb::key(), appdb::tableNames(), &why)) return true;
    *error =
        QStringLiteral("该数据库文件无法用本机的密钥打开，或不是本软件的数据库，不能使用。\n%1")
            .arg(why);
    return false;
}

bool replaceLiveDatabase(const QString& source, QString* error) {
    const bool ok = appdb::replaceLive(source, error);
    reloadAfterSwap(ok);
    return ok;
}

}  // namespace backup

void openBackup(QWidget* parent) {
    if (!HasPer(10)) return NoPer(parent);
    const backup::FileWork busy;
    frmBkdb w(parent);
    modal::exec(&w);
}

void openRestore(QWidget* parent) {
    if (!HasPer(10)) return NoPer(parent);
    const backup::FileWork busy;
    frmHfdb w(parent);
    modal::exec(&w);
}

void initDatabase(QWidget* parent) {
    if (!HasPer(10)) return NoPer(parent);
    const backup::FileWork busy;
    if (!prompt::ask(
            parent,
            QStringLiteral("初始化数据库将会把所有的会员信息、消费信息、系统设置清除掉，并且系统的"
                           "管理员账号也会被恢复到最初的状态。您确实要初始化数据库吗？"),
            QStringLiteral("注意"), false))
        return;
    const QString tpl = paths::templateFile();
    QString error;
    if (!QFileInfo::exists(tpl)) {
        prompt::error(parent, QStringLiteral("找不到空数据库模板文件 %1。").arg(tpl),
                      QStringLiteral("错误提示"));
        return;
    }
    if (!backup::checkSource(tpl, &error) || !backup::replaceLiveDatabase(tpl, &error)) {
        prompt::error(parent, error, QStringLiteral("错误提示"));
        return;
    }
    prompt::info(parent, QStringLiteral("初始化数据库成功，重新登录生效！"));
}
