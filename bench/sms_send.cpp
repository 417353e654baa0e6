// The SMS window's send against a service on this machine that answers from a thread of its own:
//
// - at once: a send to every member, and the same send with 停止 pressed as the service takes
//   request N (the N-th message). It reports the requests that reached the service after the one
//   under way at the stop (at most one may), the time per request, the time from the stop to the
//   end of the send, and the longest stretch in which the window handled no events (goal: at most
//   100 ms);
// - never: the first message is never answered (the time-out an hour); 停止, or closing the
//   window, is pressed as the service takes it: the time until the send has ended.
//
//   sms_send [members=10000] [stop-at=100] [runs=5]

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

#include "contact/frmDx.h"
#include "core/appdb.h"
#include "core/install.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/settings.h"
#include "measure.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "seeding.h"
#include "smspeer.h"

namespace {

// A message box would stop the run: count them instead.
class Silent : public prompt::Handler {
public:
    int shown = 0;
    void message(QWidget*, prompt::Icon, const QString&, const QString&) override { ++shown; }
    bool ask(QWidget*, const QString&, const QString&, bool) override { return ++shown, true; }
    QString input(QWidget*, const QString&, const QString&, const QString&) override {
        ++shown;
        return QString();
    }
};

struct Send {
    int sends = 0;       // the messages that reached the service
    double ms = 0;       // the whole send
    double stopMs = -1;  // from the stop to the end of the send
    double stallMs = 0;  // the longest stretch without events
    QString status;      // what the status bar says at the end
};

// The settings file as the start reads it: the service, and an hour's time-out.
void pointAt(const QByteArray& base) {
    QFile ini(paths::iniFile());
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[sms]\nbase=" + base + "\ntimeout=3600\n") < 0 || !ini.flush() ||
        !install::load()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(paths::iniFile()));
        std::exit(1);
    }
}

// One send of the window to every member; with `stop`, it is posted to the window when the
// service takes message `stopAt`.
Send send(bool answers, int stopAt, const std::function<void(frmDx&)>& stop) {
    session().DxUser.clear();
    frmDx w;
    w.show();
    {
        const QuickSms login;  // one that answers, whatever the sends meet
        pointAt(login.base());
        w.txtID->setText(QStringLiteral("shop"));
        w.txtPwd->setText(QStringLiteral("pwd"));
        w.cmdLogin->click();
    }
    w.cmdShowAll->click();
    w.txtCon->setPlainText(QStringLiteral("#姓名#，本周会员日全场八折。"));

    QElapsedTimer clock;
    std::atomic<qint64> stoppedAt = -1;
    QuickSms service(
        [&](int i) {
            if (i + 1 != stopAt || !stop) return;
            stoppedAt = clock.nsecsElapsed();
            QMetaObject::invokeMethod(
                &w, [&w, &stop] { stop(w); }, Qt::QueuedConnection);
        },
        answers);
    pointAt(service.base());
    measure::Watchdog dog;
    dog.start();
    clock.start();
    w.cmdSend->click();
    Send s;
    s.ms = clock.nsecsElapsed() / 1e6;
    s.stallMs = dog.stop();
    if (stoppedAt >= 0) s.stopMs = s.ms - stoppedAt / 1e6;
    s.sends = service.requests();
    s.status = w.StBar->currentMessage();
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int members = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int stopAt = argc > 2 ? std::clamp(atoi(argv[2]), 1, members) : 100;
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
    QTemporaryDir home;
    qputenv("QUORIX_HOME", home.path().toUtf8());
    QString error;
    if (const db::Done opened = appdb::open(); !opened) error = opened.error();
    if (!error.isEmpty() || !seeding::fill(appdb::conn(), members, 0, &error)) {
        std::fprintf(stderr, "cannot set up the shop: %s\n", qPrintable(error));
        return 1;
    }
    session().AdminName = QStringLiteral("admin");
    session().AdminPer = QStringLiteral("1111111111");
    settingsHolder().reload(nullptr);
    Silent silent;
    prompt::setHandler(&silent);
    double load[3] = {};
    getloadavg(load, 3);
    std::printf(
        "%d members with a mobile number; 停止 as the service takes message %d; %d runs, "
        "medians (longest stall: the worst run); load average %.1f\n\n",
        members, stopAt, runs, load[0]);
    std::printf(
        "| send | messages sent | after the one under way at 停止 | ms per request | 停止 to the "
        "end ms | longest stall ms | status at the end |\n|---|---:|---:|---:|---:|---:|---|\n");

    const auto press = [](frmDx& w) { w.cmdStop->click(); };
    const auto close = [](frmDx& w) { w.close(); };
    const struct {
        const char* what;
        bool answers;
        int stopAt;
        std::function<void(frmDx&)> stop;
    } cases[] = {
        {"to every member, answered at once", true, -1, {}},
        {"停止 during it, answered at once", true, stopAt, press},
        {"停止, the first message never answered", false, 1, press},
        {"closing the window, the first message never answered", false, 1, close},
    };
    bool over = false;
    for (const auto& c : cases) {
        std::vector<double> perRequest, stopMs;
        double stall = 0;
        int requests = 0, after = 0;
        QString status;
        for (int r = 0; r < runs; ++r) {
            const Send s = send(c.answers, c.stopAt, c.stop);
            requests = std::max(requests, s.sends);
            if (c.stopAt > 0) after = std::max(after, s.sends - c.stopAt);
            if (c.answers) perRequest.push_back(s.ms / std::max(s.sends, 1));
            if (s.stopMs >= 0) stopMs.push_back(s.stopMs);
            stall = std::max(stall, s.stallMs);
            status = s.status;
        }
        over = over || after > 1 || stall > 100;
        std::printf(
            "| %s | %d | %s | %s | %s | %.1f | %s |\n", c.what, requests,
            c.stopAt > 0 ? qPrintable(QString::number(after)) : "",
            perRequest.empty() ? "" : qPrintable(QString::number(median(perRequest), 'f', 3)),
            stopMs.empty() ? "" : qPrintable(QString::number(median(stopMs), 'f', 1)), stall,
            qPrintable(status.isEmpty() ? QStringLiteral("(empty)") : status));
        std::fflush(stdout);
    }
    if (silent.shown > 0) std::printf("(%d messages came up during the run)\n", silent.shown);
    prompt::setHandler(nullptr);
    appdb::conn().close();
    return over ? 1 : 0;
}
