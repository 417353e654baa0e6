// Times the checkout of a sale with three goods lines in a big shop: the sale dialog's
// "确认收费(&O)" from start to end (member and goods reads, points, the one write of the sale,
// and the main window showing the member again), and the write of the sale alone.
//
//   checkout [program-folder] [sales=200]
//
// Without a folder it seeds a temporary one with 100,000 members and 1,000,000 consumption
// records using the seed tool beside it.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/conpanel.h"
#include "app/frmMain.h"
#include "core/appdb.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/printer.h"
#include "sales/frmAECon.h"
#include "sales/salestore.h"

namespace {

struct Stats {
    double median, p95, max;
};

Stats stats(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    QString home = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int sales = argc > 2 ? std::max(20, atoi(argv[2])) : 200;
    if (home.isEmpty()) {
        home = temp.path();
        std::printf("seeding 100000 members and 1000000 records...\n");
        std::fflush(stdout);
        const int rc = QProcess::execute(QCoreApplication::applicationDirPath() + "/seed",
                                         {home, "100000", "1000000"});
        if (rc != 0) return 1;
    }
    qputenv("QUORIX_HOME", QDir(home).absolutePath().toUtf8());
    QString error;
    if (!appdb::open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    db::Database& d = appdb::conn();
    session().AdminName = "admin";
    session().AdminPer = "1111111111";
    settingsHolder().reload(nullptr);
    printer::setPdfOutput(temp.filePath("receipt.pdf"));

    // Points cards, so no payment question stops a sale.
    std::vector<QString> ids;
    for (db::Query q = d.select(QStringLiteral("SELECT id FROM mber WHERE tp = 0 AND state = 1 "
                                               "AND id <> '0000' ORDER BY random() LIMIT ?"),
                                sales * 2);
         q.next();)
        ids.push_back(q.textAt(0));
    auto count = [&](const char* table) {
        db::Query q = d.select(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        return q.next() ? q.int64At(0) : 0;
    };
    const qint64 members = count("mber");
    const qint64 records = count("con");

    frmMain w;
    w.keepRunningOnClose = true;
    w.Form_Load();
    w.mnuAddCon->trigger();

    std::vector<double> whole, write;
    for (int i = 0; i < sales; ++i) {
        w.con->ShowMber(ids[i]);
        frmAECon dlg(&w);
        dlg.SetMode(true);
        for (const char* goods : {"A001", "A002", "B001"}) {
            dlg.txtIDName->setText(QString::fromLatin1(goods));
            dlg.cmdAddSp->click();
        }
        QElapsedTimer t;
        t.start();
        dlg.cmdOK->click();
        whole.push_back(t.nsecsElapsed() / 1e6);
        if (dlg.result() != QDialog::Accepted) {
            std::fprintf(stderr, "sale %d did not complete\n", i);
            return 1;
        }
    }
    for (int i = 0; i < sales; ++i) {
        salestore::Sale s;
        s.userid = ids[sales + i];
        s.xiaofei = 22.5;
        s.conscr = 4;
        s.now = s.createtime = clk::now();
        s.admin = "admin";
        s.lines = {{"A001", 3, 2, 6}, {"A002", 2, 5, 10}, {"B001", 6.5, 1, 6.5}};
        s.member = {4, 0, 0};
        qint64 conid = 0;
        QElapsedTimer t;
        t.start();
        if (salestore::commitSale(d, s, &conid, &error) != salestore::Outcome::Done) return 1;
        write.push_back(t.nsecsElapsed() / 1e6);
    }

    const Stats a = stats(whole), b = stats(write);
    std::printf("shop: %lld members, %lld consumption records; %d sales of three goods lines\n",
                members, records, sales);
    std::printf(
        "checkout, button to refreshed panel:  median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n",
        a.median, a.p95, a.max);
    std::printf(
        "the sale's one write (transaction):   median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n",
        b.median, b.p95, b.max);
    return 0;
}
