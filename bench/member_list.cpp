// Times the member list of the main window over a shop of many members: the one query alone, and
// the whole fill of the list (query, row format, model, first paint) for list-all, a search by
// name, a search by part of the card number and the two rankings.
// Usage: member_list [members=100000]

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/frmMain.h"
#include "app/memberpanel.h"
#include "core/appdb.h"
#include "core/session.h"
#include "members/memberstore.h"
#include "platform/clock.h"
#include "platform/reportlist.h"
#include "platform/reportrows.h"
#include "seeding.h"
#include "timing.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int members = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    QTemporaryDir home;
    qputenv("QUORIX_HOME", home.path().toUtf8());
    QString error;
    QElapsedTimer seedTime;
    // The clock also covers opening the new shop, not just the writing of its members.
    seedTime.start();
    // No consumption records are seeded (the 0), as only the member list is timed.
    if (!appdb::open(&error) || !seeding::fill(appdb::conn(), members, 0, &error)) {
        std::fprintf(stderr, "cannot set up the shop: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("members: %d (seeded in %.1f s)\n", members, seedTime.nsecsElapsed() / 1e9);

    using Q = memberstore::MemberQuery;
    // Each run fills a new rows object, so no run profits from rows an earlier one left behind.
    // This is measured before the main window exists, which leaves the model and the painting out
    // of the figure.
    const double query = medianMs(5, [] {
        const auto rows = memberstore::newListRows(clk::today());
        if (!memberstore::listInto(appdb::conn(), Q::search(QString()), *rows)) std::abort();
    });

    // There is no login here, so the session is set by hand before the main window is built and
    // loaded.
    session().AdminName = QStringLiteral("admin");
    session().AdminPer = QStringLiteral("1111111111");
    frmMain w;
    w.keepRunningOnClose = true;
    w.Form_Load();
    MemberPanel* p = w.mberPanel;
    // Times an action together with the events it leaves waiting. Qt paints from the event loop,
    // so without handling the events inside the timed part the repaint would be missing from this
    // run and could fall into the next.
    const auto fill = [&](const std::function<void()>& act) {
        return medianMs(5, [&] {
            act();
            QApplication::processEvents();  // the first paint of the list
        });
    };
    // Each search overwrites this count, so it has to be copied before the next search starts, as
    // nameRows and numberRows do.
    int shown = 0;
    // Puts the text into the search field and calls the button's handler directly, so the search
    // takes the window's own path from the field to the list.
    const auto searchFor = [&](const QString& text) {
        return fill([&, text] {
            p->txtIDName->setText(text);
            p->cmdChaIDName_Click();
            shown = p->lvMber->rowCount();
        });
    };
    const double all = fill([&] { w.mnuShowAllMber->trigger(); });
    // All the views share one list, so its row count must be read before the next fill replaces
    // the rows.
    const int allRows = p->lvMber->rowCount();
    const double byName = searchFor(QStringLiteral("王"));
    const int nameRows = shown;
    const double byNumber = searchFor(QStringLiteral("123"));
    const int numberRows = shown;
    // With a name that should match nobody there are no rows to format or show, so what remains is
    // the cost of the search itself.
    const double none = searchFor(QStringLiteral("无此人"));
    const double points = fill([&] { w.mnuScrTop->trigger(); });
    const double balance = fill([&] { w.mnuYephb->trigger(); });
    const int balanceRows = p->lvMber->rowCount();

    std::printf("query and row format, all members:     %8.1f ms\n", query);
    std::printf("列出所有会员 (%6d rows):             %8.1f ms\n", allRows, all);
    std::printf("search by name \"王\" (%6d rows):       %8.1f ms\n", nameRows, byName);
    std::printf("search by number \"123\" (%6d rows):    %8.1f ms\n", numberRows, byNumber);
    std::printf("search finding nobody:                 %8.1f ms\n", none);
    std::printf("points ranking (%6d rows):            %8.1f ms\n", allRows, points);
    std::printf("balance ranking (%6d rows):           %8.1f ms\n", balanceRows, balance);
    w.close();
    return 0;
}
