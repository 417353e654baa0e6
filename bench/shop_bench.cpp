// The shop benchmark: seeds (or reuses) a shop of 100,000 members and 1,000,000 sales, then times
// each operation of the program against the raw SQL of the same rows on the same file, the two
// interleaved in one run, and prints the table: operation, rows, the first rows painted and the
// whole operation (warm medians), the raw median and the ratio, the longest stretch without
// events (the worst warm run), the first run after the shop was opened afresh with its longest
// stretch, whether a progress window showed, and the peak memory the operation added.
//
//   shop_bench [--shop DIR] [--members N] [--sales N] [--runs N] [--only TEXT[|TEXT...]]
//
// DIR (default: bench-shop beside the build's bin folder) keeps the seeded shop for the next run.
// --only runs the operations whose name contains one of the texts.
// The raw side of an operation is the SQL the program ran for it, caught once with SQLite's trace
// and replayed through the C API (each statement prepared, stepped to its end, every column read).
// Each operation is a row of the table in operations() below; add rows there.

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC
#endif
#include <sqlcipher/sqlite3.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/chaconpanel.h"
#include "app/conpanel.h"
#include "app/frmBkdb.h"
#include "app/frmHfdb.h"
#include "app/frmLogin.h"
#include "app/frmMain.h"
#include "app/memberpanel.h"
#include "app/program.h"
#include "contact/frmDx.h"
#include "contact/frmShowTx.h"
#include "contact/frmTx.h"
#include "core/appdb.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/settings.h"
#include "members/frmRecNow.h"
#include "platform/db.h"
#include "platform/modal.h"
#include "platform/printer.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "platform/singleinstance.h"
#include "reports/frmGk.h"
#include "reports/frmXfTop.h"
#include "reports/recordviews.h"
#include "sales/frmAECon.h"
#include "measure.h"
#include "processstart.h"
#include "rawbackup.h"
#include "seeding.h"

namespace {

using namespace measure;

// ---- the shop ----

bool ensureShop(const QString& dir, int members, int sales) {
    const QString mark = QStringLiteral("members=%1 sales=%2 shape=2\n").arg(members).arg(sales);
    QFile seeded(dir + QStringLiteral("/seeded.txt"));
    if (seeded.open(QIODevice::ReadOnly) && seeded.readAll() == mark.toUtf8()) return true;
    seeded.close();
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    std::printf("seeding %d members and %d sales into %s ...\n", members, sales, qPrintable(dir));
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    QString error;
    if (const db::Done opened = appdb::open(); !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return false;
    }
    // A smaller cache only makes the seeding slower.
    (void)appdb::conn().execScript(QStringLiteral("PRAGMA cache_size = -1000000;"));
    if (!seeding::fill(appdb::conn(), members, sales, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    if (const db::Done done =
            appdb::conn().execScript(QStringLiteral("ANALYZE; PRAGMA cache_size = -131072;"));
        !done) {
        std::fprintf(stderr, "%s\n", qPrintable(done.error()));
        return false;
    }
    appdb::conn().close();
    if (!seeded.open(QIODevice::WriteOnly)) return false;
    seeded.write(mark.toUtf8());
    std::printf("seeded in %.0f s\n", t.nsecsElapsed() / 1e9);
    return true;
}

// A message box would stop the run: count them instead, and answer every question Yes.
class Silent : public prompt::Handler {
public:
    int shown = 0;
    void message(QWidget*, prompt::Icon, const QString&, const QString&) override { ++shown; }
    bool ask(QWidget*, const QString&, const QString&, bool) override {
        ++shown;
        return true;
    }
    QString input(QWidget*, const QString&, const QString&, const QString&) override {
        ++shown;
        return QString();
    }
};

QString firstValue(const QString& sql) {
    db::Query q = appdb::conn().select(sql);
    return q.next() ? q.textAt(0) : QString();
}

// ---- the operations ----

struct Op {
    QString name;
    std::function<void()> program;      // timed
    std::function<void()> before = {};  // before each program run, not timed
    std::function<int()> rows = {};     // what the operation listed, for the table
    std::function<void()> raw = {};     // empty: the SQL the program ran, replayed
    int runs = 0;                       // 0: the run's count
};

struct Bench {
    frmMain& w;
    QStringList goods;  // three goods codes for the sales
    QString fewId;      // a member with a few records
    std::unique_ptr<frmAECon> sale;
    std::unique_ptr<QDialog> window;  // the window being timed

    QString backupFolder;  // where the backup and restore rows copy the shop

    QElapsedTimer clock;  // since the action of the run began
    double first = -1;    // when its first paint ended

    // The events after the action: the first of these passes paints the first rows.
    void paint() {
        QApplication::processEvents();
        if (first < 0) first = clock.nsecsElapsed() / 1e6;
    }
    // A list read between events: the events go on until it is whole, then it paints.
    void whole(ReportList* list) {
        while (list->reading()) QApplication::processEvents();
        paint();
    }

    Op listing(const QString& name, const std::function<void()>& act) {
        MemberPanel* p = w.mberPanel;
        return {name,
                [this, p, act] {
                    act();
                    paint();
                    whole(p->lvMber);
                },
                [p] { p->lvMber->clear(); },  // so the peak counts every listed row
                [p] { return p->lvMber->rowCount(); }};
    }
    Op search(const QString& name, const QString& text) {
        MemberPanel* p = w.mberPanel;
        return listing(name, [p, text] {
            p->txtIDName->setText(text);
            p->cmdChaIDName->click();
        });
    }
    Op show(const QString& name, const QString& id) {
        ConPanel* c = w.con;
        return {name, [this, c, id] { c->ShowMber(id), paint(); },
                [this] { w.mnuAddCon->trigger(), paint(); }, [c] { return c->lvInfo->rowCount(); }};
    }
    // OK in the sale dialog with three goods lines, to the panel showing the member again.
    Op sell(const QString& name, const QString& id) {
        return {name, [this] { sale->cmdOK->click(), paint(); },
                [this, id] {
                    w.mnuAddCon->trigger();
                    w.con->ShowMber(id);
                    sale = std::make_unique<frmAECon>(&w);
                    sale->SetMode(true);
                    for (const QString& g : goods) {
                        sale->txtIDName->setText(g);
                        sale->cmdAddSp->click();
                    }
                    paint();
                },
                [this] { return sale->result() == QDialog::Accepted ? 1 : 0; }};
    }

    // OK in the stored-value recharge of the last member of the list of every member, shown for a
    // sale meanwhile, to its row and the panel showing it as stored.
    Op recharge(const QString& name, const QString& id) {
        return {name,
                [this] {
                    static_cast<frmRecNow*>(window.get())->cmdOK->click();
                    paint();
                },
                [this, id] {
                    w.mnuAddCon->trigger();
                    w.con->ShowMber(id);
                    w.mberPanel->txtIDName->clear();
                    w.mnuShowAllMber->trigger();
                    whole(w.mberPanel->lvMber);
                    window.reset();
                    auto* r = new frmRecNow(&w);
                    window.reset(r);
                    if (!r->SetID(id)) std::exit(1);
                    r->txtJe->setText(QStringLiteral("10"));
                    paint();
                },
                [this] { return window->result() == QDialog::Accepted ? 1 : 0; }};
    }

    // The consumption query panel: every card kind over the last `days` days.
    Op query(const QString& name, int days) {
        ChaConPanel* c = w.chaPanel;
        return {name,
                [this, c] {
                    c->cmdSearchCon->click();
                    paint();
                    whole(c->lvXF);
                },
                [this, c, days] {
                    w.mnuSCon->trigger();
                    c->Preset();
                    c->dtStart->setDate(QDate::currentDate().addDays(-days));
                    c->lvXF->clear();
                    paint();
                },
                [c] { return c->lvXF->rowCount(); }};
    }

    // A record view or the overview statistics over the last `days` days: the search button to
    // the painted window.
    template <typename W>
    Op range(const QString& name, int days, ReportList* W::*list = nullptr) {
        return {
            name,
            [this] {
                static_cast<W*>(window.get())->cmdSearch->click();
                paint();
            },
            [this, days] {
                window.reset();
                auto* v = new W(&w);
                window.reset(v);
                v->dtStart->setDate(QDate::currentDate().addDays(-days));
                v->show();
                paint();
            },
            [this, list] { return list ? (static_cast<W*>(window.get())->*list)->rowCount() : 0; }};
    }
    // The consumption ranking: its recomputation and list, to the painted window.
    void openRanking() {
        auto* top = static_cast<frmXfTop*>(window.get());
        if (!top->Form_Load()) std::exit(1);
        top->show();
        paint();
    }
    Op ranking(const QString& name) {
        return {name, [this] { openRanking(); },
                [this] {
                    window.reset();
                    window.reset(new frmXfTop(&w));
                    paint();
                },
                [this] { return static_cast<frmXfTop*>(window.get())->lvTop->rowCount(); }};
    }
    // Closing it: the list lets go of its rows.
    Op closeRanking(const QString& name) {
        return {name,
                [this] {
                    window.reset();
                    paint();
                },
                [this] {
                    window.reset(new frmXfTop(&w));
                    openRanking();
                }};
    }

    // The SMS window's members with a mobile number: all of them, or those the filters keep.
    Op sms(const QString& name, const std::function<void(frmDx&)>& act) {
        return {name,
                [this, act] {
                    auto* dx = static_cast<frmDx*>(window.get());
                    act(*dx);
                    paint();
                    whole(dx->lvMber);
                },
                [this] {
                    window.reset();
                    window.reset(new frmDx(&w));
                    window->show();
                    paint();
                },
                [this] { return static_cast<frmDx*>(window.get())->lvMber->rowCount(); }};
    }
    // Today's reminders, as the login lists them before it shows them; every reminder listed
    // by the management window's search with an empty card box.
    Op dueAtLogin(const QString& name) {
        return {name,
                [this] {
                    auto* due = static_cast<frmShowTx*>(window.get());
                    if (!due->ShowTx()) std::exit(1);
                    due->show();
                    paint();
                    whole(due->lvTx);
                },
                [this] {
                    window.reset();
                    window.reset(new frmShowTx(&w));
                },
                [this] { return static_cast<frmShowTx*>(window.get())->lvTx->rowCount(); }};
    }
    Op reminders(const QString& name) {
        return {name,
                [this] {
                    auto* tx = static_cast<frmTx*>(window.get());
                    tx->cmdFind->click();
                    paint();
                    whole(tx->lvTx);
                },
                [this] {
                    window.reset();
                    window.reset(new frmTx(&w));
                    window->show();
                    paint();
                },
                [this] { return static_cast<frmTx*>(window.get())->lvTx->rowCount(); }};
    }

    // The backup window's "立即备份(&B)" into a folder of the shop's, against SQLite's online
    // backup of the same file in one step.
    Op backup(const QString& name, const QString& folder) {
        return {name,
                [this, folder] {
                    auto* bk = static_cast<frmBkdb*>(window.get());
                    bk->lblBkPath->setText(folder);
                    bk->cmdBk->click();
                    paint();
                },
                [this] {
                    window.reset();
                    window.reset(new frmBkdb(&w));
                    window->show();
                    paint();
                },
                {},
                [folder] {
                    if (!rawBackup(folder + QStringLiteral("/raw.zdb"))) std::exit(1);
                },
                3};
    }
    // The restore window's "立即还原(&R)" from that backup: copy, whole check, swap, check of the
    // new live file; raw, the same copy and whole check.
    Op restore(const QString& name, const QString& folder) {
        return {name,
                [this, folder] {
                    auto* hf = static_cast<frmHfdb*>(window.get());
                    hf->lblBkPath->setText(folder);
                    hf->cmdHy->click();
                    paint();
                    if (hf->result() != QDialog::Accepted) std::exit(1);
                },
                [this, folder] {
                    // Run alone, the restore makes the backup it restores.
                    if (!QFile::exists(folder + QStringLiteral("/quorix.zdb")) &&
                        !rawBackup(folder + QStringLiteral("/quorix.zdb")))
                        std::exit(1);
                    window.reset();
                    window.reset(new frmHfdb(&w));
                    window->show();
                    paint();
                },
                {},
                [folder] {
                    if (!rawRestore(folder + QStringLiteral("/quorix.zdb"),
                                    folder + QStringLiteral("/raw.zdb")))
                        std::exit(1);
                },
                3};
    }

    std::vector<Op> operations() {
        return {
            listing(QStringLiteral("list all members (menu to painted list)"),
                    [this] {
                        w.mberPanel->txtIDName->clear();
                        w.mnuShowAllMber->trigger();
                    }),
            search(QStringLiteral("search by card number \"123\""), QStringLiteral("123")),
            search(QStringLiteral("search by name \"王\""), QStringLiteral("王")),
            listing(QStringLiteral("points ranking"), [this] { w.mnuScrTop->trigger(); }),
            listing(QStringLiteral("balance ranking"), [this] { w.mnuYephb->trigger(); }),
            show(QStringLiteral("show a member with few records"), fewId),
            show(QStringLiteral("show the walk-in card (all its records)"), QStringLiteral("0000")),
            sell(QStringLiteral("a sale to a member (OK to refreshed panel)"), fewId),
            sell(QStringLiteral("a walk-in sale (OK to refreshed panel)"), QStringLiteral("0000")),
            recharge(QStringLiteral("a recharge from the list of every member (OK to its row and "
                                    "the panel as stored)"),
                     firstValue(QStringLiteral("SELECT id FROM mber WHERE tp = 1 AND state = 1 "
                                               "ORDER BY rowid DESC LIMIT 1"))),
            query(QStringLiteral("consumption query, 30 days"), 30),
            query(QStringLiteral("consumption query, a year"), 365),
            range<frmRectb>(QStringLiteral("stored-value recharges, a year"), 365,
                            &frmRectb::lvRec),
            range<frmJckCzTb>(QStringLiteral("count-card recharges, a year"), 365,
                              &frmJckCzTb::lvRec),
            range<frmExtb>(QStringLiteral("gift exchanges, a year"), 365, &frmExtb::lvEx),
            range<frmJttb>(QStringLiteral("goods purchases and returns, a year"), 365,
                           &frmJttb::lvTb),
            ranking(QStringLiteral("consumption ranking (recompute and list)")),
            closeRanking(QStringLiteral("closing the consumption ranking")),
            range<frmGk>(QStringLiteral("overview statistics, 30 days"), 30),
            range<frmGk>(QStringLiteral("overview statistics, a year"), 365),
            sms(QStringLiteral("SMS window, show all"), [](frmDx& d) { d.cmdShowAll->click(); }),
            sms(QStringLiteral("SMS window, find birthdays within 30 days"),
                [](frmDx& d) {
                    d.chShengri->setChecked(true);
                    d.txtHaiyou->setText(QStringLiteral("30"));
                    d.cmdFind->click();
                }),
            dueAtLogin(QStringLiteral("today's reminders at login (10,000 due)")),
            reminders(QStringLiteral("reminder management, find every reminder")),
            backup(QStringLiteral("backup (window, with progress)"), backupFolder),
            restore(QStringLiteral("restore of that backup (window, with progress)"), backupFolder),
        };
    }
};

struct Result {
    QString name;
    int rows = 0;
    double first = 0, program = 0, raw = 0, stall = 0;  // warm: medians, the stall the worst
    double cold = 0, coldStall = 0;                     // the first run after a fresh open
    bool progress = false;
    double peak = 0;
};

void print(const std::vector<Result>& results) {
    std::printf(
        "\n| operation | rows | first rows ms | program ms | raw SQL ms | ratio | longest stall "
        "ms | first run ms | its longest stall ms | progress window | peak added MB |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|\n");
    for (const Result& r : results)
        std::printf("| %s | %d | %.1f | %.1f | %.1f | %.2f | %.1f | %.1f | %.1f | %s | %.1f |\n",
                    qPrintable(r.name), r.rows, r.first, r.program, r.raw,
                    r.raw > 0 ? r.program / r.raw : 0.0, r.stall, r.cold, r.coldStall,
                    r.progress ? "yes" : "", r.peak);
    std::fflush(stdout);
}

// The shop opened afresh, as a new start of the program finds it: SQLite's page cache empty.
void reopenShop() {
    appdb::conn().close();
    if (const db::Done opened = appdb::conn().open(paths::dbFile(), appdb::key()); !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && qstrcmp(argv[1], "--start") == 0)
        return processstart::startChild(argc, argv, qstrcmp(argv[2], "program") == 0);

    QApplication app(argc, argv);
    // The list is painted as the program paints it: its style, its font, its locale.
    setUpChinese(app);
    setUpLook(app);
    QString shop = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-shop");
    int members = 100000, sales = 1000000, runs = 7;
    QStringList only;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--shop")) shop = args[i + 1];
        if (args[i] == QLatin1String("--members")) members = args[i + 1].toInt();
        if (args[i] == QLatin1String("--sales")) sales = args[i + 1].toInt();
        if (args[i] == QLatin1String("--runs")) runs = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--only")) only = args[i + 1].split(QLatin1Char('|'));
    }
    shop = QDir(shop).absolutePath();
    qputenv("QUORIX_HOME", shop.toUtf8());
    if (!ensureShop(shop, members, sales)) return 1;

    double load[3] = {};
    getloadavg(load, 3);
    std::printf("shop: %s (%d members, %d sales); %d runs each, medians; load average %.1f\n",
                qPrintable(shop), members, sales, runs, load[0]);
    std::fflush(stdout);
    std::vector<Result> results;

    const QString name = QStringLiteral("start to login window (process)");
    const auto wanted = [&only](const QString& op) {
        return only.isEmpty() || std::any_of(only.begin(), only.end(),
                                             [&op](const QString& t) { return op.contains(t); });
    };
    if (wanted(name)) {
        std::vector<double> prog, raw;
        for (int i = 0; i < runs; ++i) {
            prog.push_back(
                processstart::startOnce(QCoreApplication::applicationFilePath(), shop, true));
            raw.push_back(
                processstart::startOnce(QCoreApplication::applicationFilePath(), shop, false));
        }
        // The window shows only at the end: the whole start is one stretch without events.
        Result r;
        r.name = name;
        r.first = r.program = r.stall = median(prog);
        r.raw = median(raw);
        r.cold = r.coldStall = prog.front();
        results.push_back(r);
        print(results);
    }

    if (const db::Done opened = appdb::open(); !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 1;
    }
    session().AdminName = QStringLiteral("admin");
    session().AdminPer = QStringLiteral("1111111111");
    settingsHolder().reload(nullptr);
    printer::setPdfOutput(QDir(shop).filePath(QStringLiteral("receipt.pdf")));
    Silent silent;
    prompt::setHandler(&silent);
    // A window that would wait for the operator (today's reminders at login) closes at once.
    modal::setHook([](QDialog* d) { d->reject(); });

    frmMain w;
    w.keepRunningOnClose = true;
    w.Form_Load();
    w.resize(1280, 800);
    w.show();
    Bench b{w, {}, {}, {}, {}, QDir(shop).filePath(QStringLiteral("backup")), {}, -1};
    QDir().mkpath(b.backupFolder);
    for (db::Query q =
             appdb::conn().select(QStringLiteral("SELECT id FROM sptb ORDER BY rowid LIMIT 3"));
         q.next();)
        b.goods << q.textAt(0);
    // A usable points card with a few records: one who joined late.
    for (int i = members - 2; i > 0 && b.fewId.isEmpty(); i -= 97) {
        const QString id = seeding::cardNo(i);
        const int n =
            firstValue(QStringLiteral("SELECT count(*) FROM con WHERE userid = '%1'").arg(id))
                .toInt();
        if (n >= 3 && n <= 20 &&
            firstValue(QStringLiteral("SELECT tp = 0 AND state = 1 AND chguoqi = 0 FROM mber "
                                      "WHERE id = '%1'")
                           .arg(id)) == QLatin1String("1"))
            b.fewId = id;
    }

    Watchdog dog;
    struct Run {
        double first, program, stall;
    };
    // One timed run: the action to its first painted rows and to its end, and the longest
    // stretch without events in between; with `sql`, the statements it ran.
    auto timed = [&b, &dog](Op& op, Caught* sql = nullptr) {
        if (op.before) op.before();
        b.first = -1;
        dog.start();
        b.clock.start();
        if (sql)
            *sql = catchSql(op.program);
        else
            op.program();
        const double program = b.clock.nsecsElapsed() / 1e6;
        return Run{b.first >= 0 ? b.first : program, program, dog.stop()};
    };
    for (Op& op : b.operations()) {
        if (!wanted(op.name)) continue;
        Result r;
        r.name = op.name;
        // The first run comes after the shop was opened afresh, as the first one after a start
        // of the program does; it catches the SQL. The second shows the peak memory.
        reopenShop();
        Caught sql;
        const Run cold = timed(op, &sql);
        r.cold = cold.program;
        r.coldStall = cold.stall;
        r.progress = dog.sawProgress();
        if (op.rows) r.rows = op.rows();
        if (op.before) op.before();
        r.peak = peakAddedMb(op.program);
        const auto raw = op.raw ? op.raw : [&sql] { replay(sql); };
        std::vector<double> first, prog, rawMs;
        for (int i = 0; i < (op.runs > 0 ? op.runs : runs); ++i) {
            // Interleaved, and each side first in turn, so the machine's moods fall on both.
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (i % 2 == 0)) {
                    const Run run = timed(op);
                    first.push_back(run.first);
                    prog.push_back(run.program);
                    r.stall = std::max(r.stall, run.stall);
                    r.progress = r.progress || dog.sawProgress();
                } else {
                    QElapsedTimer t;
                    t.start();
                    raw();
                    rawMs.push_back(t.nsecsElapsed() / 1e6);
                }
            }
        }
        r.first = median(first);
        r.program = median(prog);
        r.raw = median(rawMs);
        results.push_back(r);
        std::printf("  %s: %zu statements\n", qPrintable(op.name), sql.sql.size());
        std::fflush(stdout);
    }
    prompt::setHandler(nullptr);
    print(results);
    if (silent.shown > 0) std::printf("(%d messages came up during the run)\n", silent.shown);
    w.close();
    appdb::conn().close();
    return sink == 42 ? 2 : 0;
}
