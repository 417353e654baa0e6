// The shop benchmark: seeds (or reuses) a shop of 100,000 members and 1,000,000 sales, then times
// each operation of the program against the raw SQL of the same rows on the same file, the two
// interleaved in one run, and prints the table: operation, rows, program median, raw median,
// ratio, and the peak memory the operation added.
//
//   shop_bench [--shop DIR] [--members N] [--sales N] [--runs N] [--only TEXT[|TEXT...]]
//
// DIR (default: bench-shop beside the build's bin folder) keeps the seeded shop for the next run.
// --only runs the operations whose name contains one of the texts.
// The raw side of an operation is the SQL the program ran for it, caught once with SQLite's trace
// and replayed through the C API (each statement prepared, stepped to its end, every column read).
// Each operation is a row of the table in operations() below; add rows there.

#include <malloc.h>

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC
#endif
#include <sqlcipher/sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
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
#include "core/appdb.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/settings.h"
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
#include "rawbackup.h"
#include "seeding.h"

namespace {

// ---- measuring ----

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLong();
    return 0;
}

// The peak resident memory an action adds: freed memory goes back first, and the kernel's peak
// mark starts again from what is resident now.
double peakAddedMb(const std::function<void()>& act) {
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
    refs.close();
    const long before = statusKb("VmRSS:");
    act();
    return (statusKb("VmHWM:") - before) / 1024.0;
}

// SQL the program runs, caught with SQLite's trace and replayed raw on the same connection.
struct Caught {
    std::vector<QByteArray> sql;
};

int traceStatement(unsigned, void* ctx, void* stmt, void* text) {
    if (qstrncmp(static_cast<const char*>(text), "--", 2) == 0) return 0;  // inside a trigger
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
    static_cast<Caught*>(ctx)->sql.emplace_back(expanded ? expanded
                                                         : static_cast<const char*>(text));
    sqlite3_free(expanded);
    return 0;
}

Caught catchSql(const std::function<void()>& act) {
    Caught c;
    sqlite3* h = appdb::conn().handle();
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, traceStatement, &c);
    act();
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    return c;
}

qint64 sink = 0;  // what the raw reads touched, so nothing is optimised away

void replay(const Caught& c) {
    sqlite3* h = appdb::conn().handle();
    for (const QByteArray& sql : c.sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s\n  in %s\n", sqlite3_errmsg(h), sql.constData());
            std::exit(1);
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER:
                        sink += sqlite3_column_int64(st, i);
                        break;
                    case SQLITE_FLOAT:
                        sink += qint64(sqlite3_column_double(st, i));
                        break;
                    case SQLITE_TEXT:
                        sink += reinterpret_cast<const char*>(sqlite3_column_text(st, i))[0];
                        sink += sqlite3_column_bytes(st, i);
                        break;
                    default:
                        break;
                }
            }
        }
        sqlite3_finalize(st);
    }
}

// ---- start to login window, in a process of its own ----

// Ends the process at the first paint of a window.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) QTimer::singleShot(0, [] { std::_Exit(0); });
        return QObject::eventFilter(o, e);
    }
};

int startChild(int argc, char** argv, bool program) {
    QApplication app(argc, argv);
    FirstPaint painted;
    if (program) {
        Started s;
        startProgram(app, s);
        if (!s.login) return 3;
        s.login->installEventFilter(&painted);
        return app.exec();
    }
    // Raw: the key, the file opened with it, what the login window reads, a bare window.
    QByteArray key;
    QString error;
    if (!appdb::loadKey(false, &key, &error)) return 3;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(paths::dbFile()).constData(), &h, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        return 3;
    sqlite3_key(h, key.constData(), int(key.size()));
    sqlite3_exec(h, "PRAGMA cipher_page_size = 4096;", nullptr, nullptr, nullptr);
    Caught login;
    login.sql = {"SELECT adminname FROM admintb ORDER BY rowid",
                 "SELECT keyvalue FROM sysinfo WHERE infokey = 'ui'",
                 "SELECT keyvalue FROM sysinfo WHERE infokey = 'aero'"};
    for (const QByteArray& sql : login.sql)
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) return 3;
    QWidget bare;
    bare.resize(400, 300);
    bare.installEventFilter(&painted);
    bare.show();
    return app.exec();
}

double startOnce(const QString& self, const QString& shop, bool program) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORIX_HOME"), shop);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(self, {QStringLiteral("--start"),
                   program ? QStringLiteral("program") : QStringLiteral("raw")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "start (%s) failed\n", program ? "program" : "raw");
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

// ---- the shop ----

bool ensureShop(const QString& dir, int members, int sales) {
    const QString mark = QStringLiteral("members=%1 sales=%2 shape=1\n").arg(members).arg(sales);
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
    if (!appdb::open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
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
    std::unique_ptr<QDialog> window;  // the record view, ranking or statistics being timed

    QString backupFolder;  // where the backup and restore rows copy the shop

    double painting = 0;  // of the last run: the events after the action, the first paint

    void paint() {
        QElapsedTimer t;
        t.start();
        QApplication::processEvents();
        painting = t.nsecsElapsed() / 1e6;
    }

    Op listing(const QString& name, const std::function<void()>& act) {
        MemberPanel* p = w.mberPanel;
        return {name, [this, act] { act(), paint(); },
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

    // The consumption query panel: every card kind over the last `days` days.
    Op query(const QString& name, int days) {
        ChaConPanel* c = w.chaPanel;
        return {name,
                [this, c] {
                    c->cmdSearchCon->click();
                    paint();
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
    Op ranking(const QString& name) {
        return {name,
                [this] {
                    auto* top = static_cast<frmXfTop*>(window.get());
                    if (!top->Form_Load()) std::exit(1);
                    top->show();
                    paint();
                },
                [this] {
                    window.reset();
                    window.reset(new frmXfTop(&w));
                    paint();
                },
                [this] { return static_cast<frmXfTop*>(window.get())->lvTop->rowCount(); }};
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
            range<frmGk>(QStringLiteral("overview statistics, 30 days"), 30),
            range<frmGk>(QStringLiteral("overview statistics, a year"), 365),
            backup(QStringLiteral("backup (window, with progress)"), backupFolder),
            restore(QStringLiteral("restore of that backup (window, with progress)"), backupFolder),
        };
    }
};

struct Result {
    QString name;
    int rows = 0;
    double program = 0, painting = 0, raw = 0, peak = 0;
};

void print(const std::vector<Result>& results) {
    std::printf(
        "\n| operation | rows | program ms | of it painting | raw SQL ms | ratio | peak added MB "
        "|\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const Result& r : results)
        std::printf("| %s | %d | %.1f | %.1f | %.1f | %.2f | %.1f |\n", qPrintable(r.name), r.rows,
                    r.program, r.painting, r.raw, r.raw > 0 ? r.program / r.raw : 0.0, r.peak);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && qstrcmp(argv[1], "--start") == 0)
        return startChild(argc, argv, qstrcmp(argv[2], "program") == 0);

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
            prog.push_back(startOnce(QCoreApplication::applicationFilePath(), shop, true));
            raw.push_back(startOnce(QCoreApplication::applicationFilePath(), shop, false));
        }
        results.push_back({name, 0, median(prog), 0, median(raw), 0});
        print(results);
    }

    QString error;
    if (!appdb::open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    session().AdminName = QStringLiteral("admin");
    session().AdminPer = QStringLiteral("1111111111");
    settingsHolder().reload(nullptr);
    printer::setPdfOutput(QDir(shop).filePath(QStringLiteral("receipt.pdf")));
    Silent silent;
    prompt::setHandler(&silent);

    frmMain w;
    w.keepRunningOnClose = true;
    w.Form_Load();
    w.resize(1280, 800);
    w.show();
    Bench b{w, {}, {}, {}, {}, QDir(shop).filePath(QStringLiteral("backup")), 0};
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

    for (Op& op : b.operations()) {
        if (!wanted(op.name)) continue;
        Result r;
        r.name = op.name;
        // A first run warms the caches and catches the SQL; the second shows the peak memory.
        if (op.before) op.before();
        const Caught sql = catchSql(op.program);
        if (op.rows) r.rows = op.rows();
        if (op.before) op.before();
        r.peak = peakAddedMb(op.program);
        const auto raw = op.raw ? op.raw : [&sql] { replay(sql); };
        std::vector<double> prog, rawMs, painting;
        for (int i = 0; i < (op.runs > 0 ? op.runs : runs); ++i) {
            // Interleaved, and each side first in turn, so the machine's moods fall on both.
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (i % 2 == 0)) {
                    if (op.before) op.before();
                    b.painting = 0;
                    QElapsedTimer t;
                    t.start();
                    op.program();
                    prog.push_back(t.nsecsElapsed() / 1e6);
                    painting.push_back(b.painting);
                } else {
                    QElapsedTimer t;
                    t.start();
                    raw();
                    rawMs.push_back(t.nsecsElapsed() / 1e6);
                }
            }
        }
        r.program = median(prog);
        r.painting = median(painting);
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
