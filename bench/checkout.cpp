// Times the checkout of a sale with three goods lines in a big shop: the sale dialog's
// "确认收费(&O)" from start to end (member and goods reads, points, the one write of the sale,
// and the main window showing the member again), and the write of the sale alone.
//
//   checkout [members=100000] [records=1000000] [sales=200]

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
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
#include "platform/prompt.h"
#include "sales/frmAECon.h"
#include "sales/salestore.h"
#include "seeding.h"

namespace {

// A message box would stop the run: count them instead, and answer every question Yes.
class Silent : public prompt::Handler {
public:
    // Printed at the end when it is not zero: each box or question is answered at once and adds
    // almost nothing to the times, so a count above zero tells that the sales did not run as
    // quietly as meant.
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

struct Stats {
    double median, p95, max;
};

// Takes its own copy to sort, so the caller's samples keep their order. The list must not be
// empty. With 200 samples the median is the one at index 100, the 95th percentile the one at index
// 190 and the maximum the one at index 199; with 20 samples the 95th percentile is index 19, the
// maximum itself.
Stats stats(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is no number counts as 0 in atoi and so ends up at the lower limit, here 100
    // members.
    const int members = argc > 1 ? std::max(100, atoi(argv[1])) : 100000;
    const int records = argc > 2 ? std::max(0, atoi(argv[2])) : 1000000;
    const int sales = argc > 3 ? std::max(20, atoi(argv[3])) : 200;
    QTemporaryDir home;
    // Set before the shop is opened, so that the database goes into the temporary folder, which is
    // deleted with everything in it when home is destroyed.
    qputenv("QUORIX_HOME", home.path().toUtf8());
    QString error;
    QElapsedTimer seedTime;
    // Started before the open, so the printed seeding time also holds the creation of the file.
    seedTime.start();
    if (!appdb::open(&error) || !seeding::fill(appdb::conn(), members, records, &error)) {
        std::fprintf(stderr, "cannot set up the shop: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("shop: %d members, %d consumption records (seeded in %.1f s)\n", members, records,
                seedTime.nsecsElapsed() / 1e9);
    db::Database& d = appdb::conn();
    // No login window runs here, so the session is filled in by hand before the main window and
    // the dialogs are built.
    session().AdminName = QStringLiteral("admin");
    session().AdminPer = QStringLiteral("1111111111");
    settingsHolder().reload(nullptr);
    printer::setPdfOutput(home.filePath(QStringLiteral("receipt.pdf")));
    Silent silent;
    prompt::setHandler(&silent);

    // Usable points cards, so no warning or payment question comes up.
    std::vector<QString> ids;
    // Twice as many cards as sales, in random order: the first half goes to the dialog sales and
    // the second to the bare writes, so no card is used in both loops. With 200 sales they are ids
    // 0 to 199 and 200 to 399.
    for (db::Query q = d.select(QStringLiteral("SELECT id FROM mber WHERE tp = 0 AND state = 1 "
                                               "AND chguoqi = 0 AND id <> '0000' "
                                               "ORDER BY random() LIMIT ?"),
                                sales * 2);
         q.next();)
        ids.push_back(q.textAt(0));
    // The second loop reads up to index sales * 2 - 1, so too few cards must end the run; a shop
    // of 100 members cannot supply the 400 cards of 200 sales.
    if (static_cast<int>(ids.size()) < sales * 2) return 1;

    frmMain w;
    w.keepRunningOnClose = true;
    w.Form_Load();
    w.mnuAddCon->trigger();

    std::vector<double> whole, write;
    for (int i = 0; i < sales; ++i) {
        // The member, the dialog and its three goods lines are all prepared before the clock
        // starts, so none of that is in the figure.
        w.con->ShowMber(ids[i]);
        frmAECon dlg(&w);
        dlg.SetMode(true);
        for (const char* goods : {"A001", "A002", "B001"}) {
            dlg.txtIDName->setText(QString::fromLatin1(goods));
            dlg.cmdAddSp->click();
        }
        QElapsedTimer t;
        t.start();
        // The click runs the button's handler before it returns, so the time read next covers the
        // checkout to its end.
        dlg.cmdOK->click();
        whole.push_back(t.nsecsElapsed() / 1e6);
        // The dialog is never run with exec, but accepting it still sets its result; a new dialog
        // starts as Rejected, so a checkout that stopped half-way is not taken for a fast one.
        if (dlg.result() != QDialog::Accepted) {
            std::fprintf(stderr, "sale %d did not complete\n", i);
            return 1;
        }
    }
    for (int i = 0; i < sales; ++i) {
        salestore::Sale s;
        s.userid = ids[sales + i];
        // The sum of the three lines below: 6 + 10 + 6.5 = 22.5. In each line the last number is
        // the product of the two before it, so a change to one of them must be carried through to
        // here.
        s.order.A = s.order.R = 22.5;
        s.order.cardEarns = true;
        s.order.Y = 5;
        s.order.lines = {{"A001", 3, 2, 6}, {"A002", 2, 5, 10}, {"B001", 6.5, 1, 6.5}};
        s.now = s.createtime = clk::now();
        s.admin = QStringLiteral("admin");
        salestore::Sold sold;
        QElapsedTimer t;
        t.start();
        // Only the commit lies between the clock's start and its reading; the sale was filled in
        // before, and any other outcome ends the run.
        if (salestore::commitSale(d, s, &sold, &error) != salestore::Outcome::Done) return 1;
        write.push_back(t.nsecsElapsed() / 1e6);
    }
    // The handler is a local object, so it is taken out before main returns and destroys it.
    prompt::setHandler(nullptr);
    if (silent.shown > 0) std::printf("(%d messages came up during the run)\n", silent.shown);

    const Stats a = stats(whole), b = stats(write);
    std::printf("%d sales of three goods lines each\n", sales);
    std::printf(
        "checkout, button to refreshed panel:  median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n",
        a.median, a.p95, a.max);
    std::printf(
        "the sale's one write (transaction):   median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n",
        b.median, b.p95, b.max);
    return 0;
}
