// The crash test: a seeded shop, a worker making mixed operations through the commits the windows
// call, killed with SIGKILL at random moments again and again; after every kill the shop must
// open whole and hold exactly what the committed operations imply.
//
//   crashtest [--seconds N | --kills N] [--members N] [--records N] [--seed N]
//   crashtest --worker <program-folder> <ledger> <run> <seed>     (started by the test itself)
//
// Prints the kills, the operations committed and every invariant that failed; exits 0 only when
// none failed.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "core/appdb.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "crash/checker.h"
#include "crash/worker.h"
#include "platform/db.h"
#include "seeding.h"

namespace {

const QByteArray kKey = "crash-test-key";

int worker(const QStringList& args) {
    qputenv("QUORIX_HOME", args[2].toUtf8());
    if (const db::Done opened = appdb::open(); !opened) {
        std::fprintf(stderr, "worker: %s\n", qPrintable(opened.error()));
        return 2;
    }
    crash::Worker w(appdb::conn(), args[3], args[4], args[5].toUInt());
    if (!w.ready()) return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    while (w.step()) {
    }
    return 3;  // the ledger could not be written
}

// Rules that make every operation do something: stored-value cards earn points at a sale, count
// cards at a recharge, referrers one point per three of their members', and gifts to exchange.
bool seed(int members, int records, QString* error) {
    db::Database& d = appdb::conn();
    if (!seeding::fill(d, members, records, error)) return false;
    const auto loaded = settingsstore::load(d);
    if (loaded.failed()) {
        *error = loaded.error();
        return false;
    }
    Settings s = loaded->settings;
    s.OpCzk = CzkJf::AtConsumption;
    s.OpJck = JckJf::AtRecharge;
    s.chMberjf = true;
    s.txtMberjf = QStringLiteral("3");
    s.lvSp = {{QStringLiteral("GA"), QStringLiteral("雨伞"), 200, 100000},
              {QStringLiteral("GB"), QStringLiteral("水杯"), 80, 100000},
              {QStringLiteral("GC"), QStringLiteral("毛巾"), 30, 100000}};
    const auto saved = settingsstore::save(d, s);
    if (saved.failed()) *error = saved.error();
    return !saved.failed() && saved->refusal.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    qputenv("QUORIX_DB_KEY", kKey);
    if (args.size() == 6 && args[1] == QStringLiteral("--worker")) return worker(args);

    auto option = [&](const char* name, qint64 fallback) {
        const int i = args.indexOf(QString::fromLatin1(name));
        return i > 0 && i + 1 < args.size() ? args[i + 1].toLongLong() : fallback;
    };
    const qint64 seconds = option("--seconds", 0);
    const qint64 kills = option("--kills", seconds > 0 ? 0 : 3000);
    QRandomGenerator rnd(
        static_cast<quint32>(option("--seed", QDateTime::currentMSecsSinceEpoch())));

    QTemporaryDir home;
    qputenv("QUORIX_HOME", home.path().toUtf8());
    QString error;
    crash::Checker checker;
    if (const db::Done opened = appdb::open(); !opened) error = opened.error();
    if (!error.isEmpty() ||
        !seed(static_cast<int>(option("--members", 300)),
              static_cast<int>(option("--records", 3000)), &error) ||
        !checker.snapshot(appdb::conn(), &error)) {
        std::fprintf(stderr, "cannot set up the shop: %s\n", qPrintable(error));
        return 2;
    }
    appdb::conn().close();
    const QString ledger = home.filePath(QStringLiteral("ledger.txt"));

    QElapsedTimer clock;
    clock.start();
    qint64 run = 0;
    qint64 failures = 0;
    while (kills > 0 ? run < kills : clock.elapsed() < seconds * 1000) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(app.applicationFilePath(), {QStringLiteral("--worker"), home.path(), ledger,
                                            QString::number(run), QString::number(rnd.generate())});
        // Now and then the kill falls while the worker is still starting; otherwise it falls at
        // a random moment of its work.
        p.waitForStarted(10000);
        if (rnd.bounded(10) == 0) {
            QThread::msleep(rnd.bounded(300));
        } else {
            while (!p.canReadLine() && p.waitForReadyRead(30000)) {
            }
            QThread::msleep(rnd.bounded(500));
        }
        if (p.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "run %lld: the worker ended by itself (%d)\n", run, p.exitCode());
            ++failures;
        }
        p.kill();
        p.waitForFinished(10000);
        const QStringList broken =
            checker.check(paths::dbFile(), kKey, ledger, QString::number(run));
        for (const QString& b : broken) std::fprintf(stderr, "run %lld: %s\n", run, qPrintable(b));
        failures += broken.size();
        ++run;
    }

    std::printf("%lld kills in %.0f s, %lld operations committed:", run, clock.elapsed() / 1000.0,
                checker.total());
    for (const auto& [kind, n] : checker.committed) std::printf(" %s %lld;", qPrintable(kind), n);
    std::printf("\ninvariant failures: %lld\n", failures);
    return failures == 0 && checker.total() > 0 ? 0 : 1;
}
