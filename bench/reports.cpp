// Times the consumption ranking and the overview statistics in a big shop, each against the raw
// SQL of the same rows on the same file and connection, in one run:
// - ranking: the program's recomputation (one aggregate query, the changed members written in one
//   transaction, the sorted list), on its first opening (every total written) and on a later one
//   (nothing changed), and the whole window load; against the aggregate SELECT alone and against
//   the plain way (UPDATE every member from a subquery, then SELECT the list ordered by allcon);
// - statistics: the program's figures of a period (four aggregate queries), for everyone and for
//   one administrator, and the window's search; against the same four SELECTs stepped on the bare
//   handle, and against reading the rows of the period and adding them up one by one.
//
//   reports [members=100000] [records=1000000]

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sqlcipher/sqlite3.h>

#include "core/appdb.h"
#include "core/session.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/reportlist.h"
#include "reports/frmGk.h"
#include "reports/frmXfTop.h"
#include "reports/reportstore.h"
#include "seeding.h"
#include "timing.h"

namespace {

// Steps a statement on the bare handle, reading every column of every row; the rows read.
qint64 raw(const char* sql, const QByteArray& a = {}, const QByteArray& b = {}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(appdb::conn().handle(), sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(appdb::conn().handle()));
        std::abort();
    }
    if (!a.isEmpty()) sqlite3_bind_text(st, 1, a.constData(), a.size(), SQLITE_TRANSIENT);
    if (!b.isEmpty()) sqlite3_bind_text(st, 2, b.constData(), b.size(), SQLITE_TRANSIENT);
    qint64 rows = 0;
    double sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_TEXT)
                sink += sqlite3_column_bytes(st, i);
            else
                sink += sqlite3_column_double(st, i);
        }
    }
    sqlite3_finalize(st);
    if (sink == -1) std::abort();
    return rows;
}

void exec(const char* sql) {
    if (const db::Done done = appdb::conn().execScript(QString::fromUtf8(sql)); !done) {
        std::fprintf(stderr, "%s\n", qPrintable(done.error()));
        std::abort();
    }
}

void row(const char* what, double ms, double base) {
    std::printf("  %-58s %9.1f ms  %5.2fx\n", what, ms, ms / base);
}

// Recharge journals the seeding tool does not write: one stored-value recharge per 5 records, one
// count-card recharge per 20, spread over the same three years, by two administrators.
void seedRecharges(int records) {
    QRandomGenerator rnd(7);
    const QDateTime start = QDateTime::currentDateTime().addDays(-3 * 365);
    db::Database& d = appdb::conn();
    db::Transaction t(d);
    db::Query rec = d.prepare(
        "INSERT INTO rectb (userid, qian, hou, createtime, theadmin) VALUES (?, ?, ?, ?, ?)");
    db::Query jck = d.prepare(
        "INSERT INTO jckcztb (userid, yuan, cishu, createtime, theadmin) VALUES (?, ?, 10, ?, ?)");
    for (int i = 0; i < records / 5; ++i) {
        const double qian = 50 * (1 + rnd.bounded(20));
        const QString when = db::toText(start.addSecs(rnd.bounded(3 * 365 * 86400)));
        const QString admin = i % 3 ? QStringLiteral("admin") : QStringLiteral("Clerk");
        rec.reset();
        rec.bind(seeding::cardNo(i % 1000)).bind(qian).bind(qian * 1.1).bind(when).bind(admin);
        if (!rec.exec()) std::abort();
        if (i % 4) continue;
        jck.reset();
        jck.bind(seeding::cardNo(i % 1000)).bind(qian).bind(when).bind(admin);
        if (!jck.exec()) std::abort();
    }
    if (!t.commit()) std::abort();
    exec("UPDATE xiangxi SET theadmin = 'Clerk' WHERE conid % 3 = 0");
    exec("UPDATE mber SET theadmin = 'Clerk' WHERE rowid % 3 = 0");
}

// The consumption ranking as its window reads it: recomputed and kept packed.
bool rank(int* written = nullptr) {
    const auto rows = reportstore::newRankingRows();
    return !reportstore::rankInto(appdb::conn(), *rows, written).failed();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int members = argc > 1 ? std::max(100, atoi(argv[1])) : 100000;
    const int records = argc > 2 ? std::max(0, atoi(argv[2])) : 1000000;
    QTemporaryDir home;
    qputenv("QUORIX_HOME", home.path().toUtf8());
    QString error;
    QElapsedTimer seedTime;
    seedTime.start();
    if (const db::Done opened = appdb::open(); !opened) error = opened.error();
    if (!error.isEmpty() || !seeding::fill(appdb::conn(), members, records, &error)) {
        std::fprintf(stderr, "cannot set up the shop: %s\n", qPrintable(error));
        return 1;
    }
    seedRecharges(records);
    std::printf("members: %d, records: %d (seeded in %.1f s)\n", members, records,
                seedTime.nsecsElapsed() / 1e9);
    session().AdminName = QStringLiteral("admin");
    session().AdminPer = QStringLiteral("1111111111");

    // ---- ranking ----
    const char* aggregate =
        "SELECT m.id, m.name, m.allcon, (SELECT total(c.xiaofei) FROM con c WHERE c.userid = m.id) "
        "FROM mber m WHERE m.tp <> 2";
    const char* plainWay =
        "BEGIN IMMEDIATE; UPDATE mber SET allcon = (SELECT total(c.xiaofei) FROM con c "
        "WHERE c.userid = mber.id) WHERE tp <> 2; COMMIT;";
    const char* list = "SELECT id, name, allcon FROM mber WHERE tp <> 2 ORDER BY allcon DESC";
    raw(aggregate);  // the file's pages in the cache, as after any earlier work
    // The first opening over totals never written, both ways, once each from the same state.
    const auto once = [](const std::function<void()>& f) {
        exec("UPDATE mber SET allcon = NULL");
        QElapsedTimer t;
        t.start();
        f();
        return t.nsecsElapsed() / 1e6;
    };
    int written = 0;
    const double firstMs = once([&] {
        if (!rank(&written)) std::abort();
    });
    const double plainFirst = once([&] {
        exec(plainWay);
        raw(list);
    });
    if (!rank()) return 1;  // the totals in cents again
    const double later = medianMs(5, [] {
        int n = -1;
        if (!rank(&n) || n != 0) std::abort();
    });
    const double window = medianMs(5, [] {
        frmXfTop w;
        if (!w.Form_Load() || w.lvTop->rowCount() == 0) std::abort();
    });
    qint64 aggregateRows = 0;
    const double select = medianMs(5, [&] { aggregateRows = raw(aggregate); });
    const double plain = medianMs(5, [&] {
        exec(plainWay);
        raw(list);
    });

    std::printf("\nconsumption ranking (%lld members ranked)%*s time    vs SELECT\n",
                static_cast<long long>(aggregateRows), 22, "");
    row("raw: the aggregate SELECT alone", select, select);
    row("raw: UPDATE every member, SELECT the list by allcon", plain, select);
    row("raw: the same over totals never written", plainFirst, select);
    std::printf("  %-58s %9.1f ms  %5.2fx  (%d written)\n",
                "program: first opening over totals never written", firstMs, firstMs / select,
                written);
    row("program: a later opening (nothing written)", later, select);
    row("program: the window's load (recompute, rows, list)", window, select);

    // ---- statistics ----
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime cut(now.date(), QTime(now.time().hour(), now.time().minute()));
    struct Period {
        const char* name;
        QDateTime start;
    } periods[] = {{"30 days", cut.addDays(-30)},
                   {"one year", cut.addDays(-365)},
                   {"three years", cut.addDays(-3 * 365 - 1)}};
    const char* const sums[] = {
        "SELECT total(danjia * shuliang), total(jhj * shuliang) FROM xiangxi "
        "WHERE createtime BETWEEN ?1 AND ?2",
        "SELECT count(CASE tp WHEN 0 THEN 1 END), count(CASE tp WHEN 1 THEN 1 END), "
        "count(CASE tp WHEN 2 THEN 1 END) FROM mber WHERE createtime BETWEEN ?1 AND ?2",
        "SELECT total(qian) FROM rectb WHERE createtime BETWEEN ?1 AND ?2",
        "SELECT total(yuan) FROM jckcztb WHERE createtime BETWEEN ?1 AND ?2"};
    const char* const rows[] = {
        "SELECT danjia, shuliang, jhj FROM xiangxi WHERE createtime BETWEEN ?1 AND ?2",
        "SELECT tp FROM mber WHERE createtime BETWEEN ?1 AND ?2",
        "SELECT qian FROM rectb WHERE createtime BETWEEN ?1 AND ?2",
        "SELECT yuan FROM jckcztb WHERE createtime BETWEEN ?1 AND ?2"};
    for (const Period& p : periods) {
        const QByteArray a = db::toText(p.start).toUtf8(), b = db::toText(cut).toUtf8();
        for (const char* s : rows) raw(s, a, b);
        const double four = medianMs(5, [&] {
            for (const char* s : sums) raw(s, a, b);
        });
        qint64 lines = 0;
        const double byRow = medianMs(5, [&] {
            lines = 0;
            for (const char* s : rows) lines += raw(s, a, b);
        });
        const double all = medianMs(5, [&] {
            if (!reportstore::overview(appdb::conn(), p.start, cut, std::nullopt)) std::abort();
        });
        const double clerk = medianMs(5, [&] {
            if (!reportstore::overview(appdb::conn(), p.start, cut, QStringLiteral("Clerk")))
                std::abort();
        });
        frmGk w;
        w.StartAt(p.start);
        w.dtEnd->setDate(cut.date());
        w.TimeEnd->setTime(cut.time());
        const double search = medianMs(5, [&] { w.cmdSearch_Click(); });
        std::printf("\noverview statistics, %s (%lld rows in the period)%*s time    vs SELECTs\n",
                    p.name, static_cast<long long>(lines),
                    static_cast<int>(22 - std::strlen(p.name)), "");
        row("raw: the four aggregate SELECTs", four, four);
        row("raw: reading the period's rows one by one", byRow, four);
        row("program: the figures, every administrator", all, four);
        row("program: the figures, one administrator", clerk, four);
        row("program: the window's search (figures and report)", search, four);
    }
    return 0;
}
