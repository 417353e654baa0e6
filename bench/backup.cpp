// Times the backup of a large shop against SQLite's raw online backup of the same file from the
// same connection (one step, no window), interleaved run by run: the backup window's
// "立即备份(&B)" (steps with a progress window) and the timed backup (steps between events).
// Then opens the backup window while a timed backup's copy reaches the disk (the copy is dropped),
// with the longest stretch without events meanwhile, and times a restore of that backup through
// the restore window, which also checks the copy completely before the swap.
//
//   backup [program-folder] [members=100000] [records=1000000] [runs=5]
//
// A folder that already holds a shop is used as it is (the key from QUORIX_DB_KEY or its key
// file); otherwise a new shop is seeded into it (or into a temporary folder).

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <vector>

#include "app/backup.h"
#include "app/frmBkdb.h"
#include "app/frmHfdb.h"
#include "core/appdb.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/settings.h"
#include "measure.h"
#include "platform/dbcopy.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "rawbackup.h"
#include "seeding.h"
#include "timing.h"

namespace {

class Silent : public prompt::Handler {
public:
    QStringList shown;
    void message(QWidget*, prompt::Icon, const QString&, const QString& text) override {
        shown << text;
    }
    bool ask(QWidget*, const QString&, const QString&, bool) override { return true; }
    QString input(QWidget*, const QString&, const QString&, const QString&) override {
        return QString();
    }
};

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath()
                                    : temp.path() + QStringLiteral("/shop");
    const int members = argc > 2 ? std::max(100, atoi(argv[2])) : 100000;
    const int records = argc > 3 ? std::max(0, atoi(argv[3])) : 1000000;
    const int runs = argc > 4 ? std::max(1, atoi(argv[4])) : 5;
    QDir().mkpath(folder);
    qputenv("QUORIX_HOME", folder.toUtf8());
    const bool seed = !QFileInfo::exists(paths::dbFile());
    QString error;
    if (const db::Done opened = appdb::open(); !opened) error = opened.error();
    if (!error.isEmpty() || (seed && !seeding::fill(appdb::conn(), members, records, &error))) {
        std::fprintf(stderr, "cannot set up the shop: %s\n", qPrintable(error));
        return 1;
    }
    const double mib = QFileInfo(paths::dbFile()).size() / 1048576.0;
    std::printf("shop: %s, %.0f MiB%s\n", qPrintable(paths::dbFile()), mib,
                seed ? " (seeded now)" : "");
    session().AdminName = QStringLiteral("admin");
    session().AdminPer = QStringLiteral("1111111111");
    settingsHolder().reload(nullptr);
    Silent silent;
    prompt::setHandler(&silent);

    const QString out = temp.path() + QStringLiteral("/out");
    QDir().mkpath(out);
    std::vector<double> raw, window, timed;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!rawBackup(out + QStringLiteral("/raw.zdb"))) return 1;
        raw.push_back(seconds(t));

        frmBkdb w;
        w.show();
        w.lblBkPath->setText(out);
        t.restart();
        w.cmdBk->click();
        window.push_back(seconds(t));
        if (silent.shown.isEmpty() || silent.shown.last() != QStringLiteral("数据库备份成功！")) {
            std::fprintf(stderr, "the backup failed\n");
            return 1;
        }

        TimedBackup tb;
        QString target = out;
        db::Done ok = db::Error{QStringLiteral("no outcome"), 0};
        QObject::connect(&tb, &TimedBackup::finished, [&](const db::Done& r) { ok = r; });
        t.restart();
        tb.start(target);
        while (tb.running()) QApplication::processEvents();
        timed.push_back(seconds(t));
        if (!ok) {
            std::fprintf(stderr, "the timed backup failed: %s\n", qPrintable(ok.error()));
            return 1;
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double r = median(raw);
    std::printf("%d runs each, medians:\n", runs);
    std::printf("  raw online backup, one step        %7.2f s\n", r);
    std::printf("  backup window (steps, progress)    %7.2f s   %.2fx raw\n", median(window),
                median(window) / r);
    std::printf("  timed backup (steps between events) %6.2f s   %.2fx raw\n", median(timed),
                median(timed) / r);

    // The backup window opened while the timed backup's copy reaches the disk: that copy is
    // dropped, its flush waited for and its file removed, while the events go on.
    {
        std::atomic<bool> flushing = false;
        db::Copy::setFlushHook([&flushing] { flushing = true; });
        TimedBackup dropped;
        QString target = out;
        dropped.start(target);
        while (dropped.running() && !flushing) QApplication::processEvents();
        db::Copy::setFlushHook({});
        modal::setHook([](QDialog* d) { d->reject(); });
        measure::Watchdog dog;
        dog.start();
        QElapsedTimer t;
        t.start();
        openBackup(nullptr);
        const double opening = seconds(t);
        const double stall = dog.stop();
        modal::setHook({});
        std::printf(
            "  backup window opened during the timed backup's flush %5.2f s, longest stall %.0f "
            "ms\n",
            opening, stall);
    }

    // A restore of the backup just made: copy, whole check, swap, check of the new live file.
    frmHfdb h;
    h.show();
    h.lblBkPath->setText(out);
    QElapsedTimer t;
    t.start();
    h.cmdHy->click();
    const double restore = seconds(t);
    if (silent.shown.last() != QStringLiteral("数据库还原成功！")) {
        std::fprintf(stderr, "the restore failed: %s\n", qPrintable(silent.shown.last()));
        return 1;
    }
    db::Database check;
    if (const db::Done opened =
            check.openReadOnly(out + QStringLiteral("/quorix.zdb"), appdb::key());
        !opened) {
        std::fprintf(stderr, "the restored shop does not open: %s\n", qPrintable(opened.error()));
        return 1;
    }
    t.restart();
    const db::Done checked = check.integrityCheck(false);
    const double whole = seconds(t);
    if (!checked) {
        std::fprintf(stderr, "the restored shop is damaged: %s\n", qPrintable(checked.error()));
        return 1;
    }
    std::printf(
        "  restore window (copy, whole check, swap, quick check) %6.2f s"
        " (its whole check alone %.2f s)\n",
        restore, whole);
    prompt::setHandler(nullptr);
    return 0;
}
