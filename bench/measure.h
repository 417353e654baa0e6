#pragma once
// What the shop benchmark measures besides time: the peak memory an action adds, the SQL the
// program ran (caught with SQLite's trace) and its raw replay through the C API, and the longest
// stretch in which the program handled no events.

#include <malloc.h>

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC
#endif
#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/appdb.h"
#include "platform/db.h"
#include "platform/progress.h"

namespace measure {

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLong();
    return 0;
}

// The peak resident memory an action adds: freed memory goes back first, and the kernel's peak
// mark starts again from what is resident now.
inline double peakAddedMb(const std::function<void()>& act) {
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

inline int traceStatement(unsigned, void* ctx, void* stmt, void* text) {
    if (qstrncmp(static_cast<const char*>(text), "--", 2) == 0) return 0;  // inside a trigger
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
    static_cast<Caught*>(ctx)->sql.emplace_back(expanded ? expanded
                                                         : static_cast<const char*>(text));
    sqlite3_free(expanded);
    return 0;
}

inline Caught catchSql(const std::function<void()>& act) {
    Caught c;
    sqlite3* h = appdb::conn().handle();
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, traceStatement, &c);
    act();
    sqlite3_trace_v2(appdb::conn().handle(), 0, nullptr, nullptr);
    return c;
}

inline qint64 sink = 0;  // what the raw reads touched, so nothing is optimised away

inline void replay(const Caught& c) {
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

// The event-loop watchdog: a timer beats every millisecond whenever this thread handles its
// events. The longest gap between two beats (from the start to the first, from the last to the
// end) is the longest stretch in which the program answered nothing; it also notes whether a
// progress window showed meanwhile.
class Watchdog : public QObject {
public:
    Watchdog() {
        beat_.setTimerType(Qt::PreciseTimer);
        beat_.setInterval(1);
        connect(&beat_, &QTimer::timeout, this, [this] { tick(); });
    }
    void start() {
        clock_.start();
        last_ = longest_ = 0;
        progress_ = false;
        beat_.start();
    }
    // The longest stretch, in milliseconds.
    double stop() {
        tick();
        beat_.stop();
        return longest_ / 1e6;
    }
    bool sawProgress() const { return progress_; }

private:
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        progress_ = progress_ || ProgressWindow::anyOpen();
    }
    QTimer beat_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
    bool progress_ = false;
};

}  // namespace measure
