#pragma once
// The start of the program to its login window, timed in a process of its own, against the raw
// work of the same start: the key, the file opened with it, what the login window reads, and a
// bare window.

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC
#endif
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "app/frmLogin.h"
#include "app/program.h"
#include "core/appdb.h"
#include "core/paths.h"

namespace processstart {

// Ends the process at the first paint of a window.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) QTimer::singleShot(0, [] { std::_Exit(0); });
        return QObject::eventFilter(o, e);
    }
};

inline int startChild(int argc, char** argv, bool program) {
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
    const auto loaded = appdb::loadKey(false);
    if (loaded.failed()) return 3;
    const QByteArray key = *loaded;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(paths::dbFile()).constData(), &h, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        return 3;
    sqlite3_key(h, key.constData(), int(key.size()));
    sqlite3_exec(h, "PRAGMA cipher_page_size = 4096;", nullptr, nullptr, nullptr);
    const char* const login[] = {"SELECT adminname FROM admintb ORDER BY rowid",
                                 "SELECT keyvalue FROM sysinfo WHERE infokey = 'ui'",
                                 "SELECT keyvalue FROM sysinfo WHERE infokey = 'aero'"};
    for (const char* sql : login)
        if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return 3;
    QWidget bare;
    bare.resize(400, 300);
    bare.installEventFilter(&painted);
    bare.show();
    return app.exec();
}

inline double startOnce(const QString& self, const QString& shop, bool program) {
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

}  // namespace processstart
