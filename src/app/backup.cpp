#include "app/backup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

#include "app/frmBkdb.h"
#include "app/frmHfdb.h"
#include "core/appdb.h"
#include "core/mainlink.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/shared.h"
#include "core/shopfile.h"
#include "platform/db.h"
#include "platform/dbcopy.h"
#include "platform/modal.h"
#include "platform/numbers.h"
#include "platform/progress.h"
#include "platform/prompt.h"

BackupClock::Tick BackupClock::tick(bool autoBackup, const QString& intervalText, bool busy) {
    if (!autoBackup) return Tick::Nothing;  // the count keeps its value
    const int interval = backup::intervalMinutes(intervalText);
    if (count_ < std::numeric_limits<int>::max()) ++count_;
    if (interval <= 0 || count_ < interval || busy) return Tick::Nothing;
    return Tick::Copy;
}

namespace {
int gFileWork = 0;
TimedBackup* gTimed = nullptr;  // the timed backup under way, if any
}  // namespace

TimedBackup::TimedBackup(QObject* parent) : QObject(parent) {
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, &TimedBackup::step);
}

TimedBackup::~TimedBackup() {
    cancel();
}

void TimedBackup::start(QString& folder) {
    cancel();
    const db::Result<QString> target = BackupTarget(folder);
    if (target.failed()) {
        emit finished(target.failure());
        return;
    }
    copy_ = std::make_unique<db::Copy>(appdb::conn(), *target, appdb::key());
    gTimed = this;
    turn_.start();
}

bool TimedBackup::running() const {
    return copy_ != nullptr;
}

void TimedBackup::cancel(const std::function<void()>& pump) {
    turn_.stop();
    if (gTimed == this) gTimed = nullptr;
    // Out of the member before the wait: an event the pump lets through may cancel again, or
    // end this object, and must find no copy to end a second time.
    if (const std::unique_ptr<db::Copy> copy = std::move(copy_)) copy->cancel(pump);
}

void TimedBackup::end(QWidget* parent, const QString& caption) {
    if (!copy_) return;
    // A copy reaching the disk is finished, not dropped: its flush is waited for.
    Working waiting(parent, caption, QStringLiteral("正在结束定时备份……"));
    cancel([&waiting] { waiting.pump(); });
}

void TimedBackup::step() {
    if (!copy_) return;
    // A statement of the connection that hands its turn to the events refuses the copy a step:
    // the copy waits for it to end.
    if (appdb::conn().pumping()) {
        turn_.setInterval(50);
        return;
    }
    const db::Copy::State state = copy_->step();
    // While another program holds the file, or the copy reaches the disk, look again a little
    // later rather than at once.
    turn_.setInterval(copy_->waiting() || copy_->flushing() ? 50 : 0);
    if (state == db::Copy::State::Running) return;
    const db::Done outcome =
        state == db::Copy::State::Done ? db::Done() : db::Error{copy_->error(), copy_->code()};
    cancel();
    emit finished(outcome);
}

namespace backup {

namespace {
// While a backup, restore or initialisation window is open, the timed backup waits: its copy
// could otherwise replace the very backup the operator is restoring, and a restore closes the
// connection it copies from.
struct FileWork {
    FileWork(QWidget* parent, const QString& caption) {
        ++gFileWork;
        if (gTimed) gTimed->end(parent, caption);
    }
    ~FileWork() { --gFileWork; }
    FileWork(const FileWork&) = delete;
    FileWork& operator=(const FileWork&) = delete;
};

// What the running program holds of the old data is read again from the new one: the settings
// (levels, discounts and rules the next sale uses), and, once the file was replaced, what the
// main window shows of members.
void reloadAfterSwap(bool replaced) {
    settingsHolder().reload(nullptr);
    if (MainLink* main = mainLink(); main && replaced) main->dataReplaced();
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

shopfile::Check checkSource(const QString& file) {
    db::Database d;
    return shopfile::openAndCheckShape(d, file);
}

db::Result<appdb::Replaced> replaceLiveDatabase(QWidget* parent, const QString& caption,
                                                const QString& source) {
    db::Result<appdb::Replaced> r = db::Error{};
    {
        ProgressWindow w(parent, caption);
        w.stage(QStringLiteral("正在复制数据库……"), true);
        bool checking = false;
        bool keeping = false;
        appdb::ReplaceProgress progress;
        progress.copying = [&](int done, int total) { w.set(done, total); };
        progress.checking = [&] {
            if (!checking) w.stage(QStringLiteral("正在检查数据库是否完好……"), false);
            checking = true;
            w.pump();
        };
        progress.keeping = [&] {
            if (!keeping) w.stage(QStringLiteral("正在保留原来的数据库……"), false);
            keeping = true;
            w.pump();
        };
        progress.swapped = [&] { w.stage(QStringLiteral("正在打开新的数据库……"), false); };
        r = appdb::replaceLive(source, progress);
    }
    // Without its shop the run cannot go on: nothing may read the closed connection.
    if (r.failed() && !appdb::conn().isOpen())
        return db::Error{r.error() + QStringLiteral("\n数据库已经关闭，程序将会退出，请重新启动。"),
                         r.failure().code};
    const bool refused = !r.failed() && r->outcome == appdb::Replaced::Outcome::Refused;
    if (!refused) reloadAfterSwap(!r.failed());
    return r;
}

void endRunWithoutShop(QWidget* parent) {
    if (appdb::conn().isOpen()) return;
    if (parent)
        parent->window()->close();  // the main window ends the run as it closes
    else
        QCoreApplication::quit();
}

}  // namespace backup

void openBackup(QWidget* parent) {
    const backup::FileWork busy(parent, QStringLiteral("备份数据库"));
    frmBkdb w(parent);
    modal::exec(&w);
}

void openRestore(QWidget* parent) {
    {
        const backup::FileWork busy(parent, QStringLiteral("恢复还原数据库"));
        frmHfdb w(parent);
        modal::exec(&w);
    }
    backup::endRunWithoutShop(parent);
}

void initDatabase(QWidget* parent) {
    const backup::FileWork busy(parent, QStringLiteral("初始化数据库"));
    if (!prompt::ask(
            parent,
            QStringLiteral("初始化数据库将会把所有的会员信息、消费信息、系统设置清除掉，并且系统的"
                           "管理员账号也会被恢复到最初的状态。您确实要初始化数据库吗？"),
            QStringLiteral("注意"), false))
        return;
    const QString tpl = paths::templateFile();
    if (!QFileInfo::exists(tpl)) {
        prompt::error(parent, QStringLiteral("找不到空数据库模板文件 %1。").arg(tpl),
                      QStringLiteral("错误提示"));
        return;
    }
    const auto r = backup::replaceLiveDatabase(parent, QStringLiteral("初始化数据库"), tpl);
    if (r.failed() || r->outcome != appdb::Replaced::Outcome::Done) {
        prompt::error(parent, r.failed() ? r.error() : r->refusal, QStringLiteral("错误提示"));
        backup::endRunWithoutShop(parent);
        return;
    }
    prompt::info(parent, QStringLiteral("初始化数据库成功，重新登录生效！"));
}
