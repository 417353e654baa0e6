// Times filling the goods catalogue with many goods: the one query, and the whole list fill.
// Usage: goods_list [goods=20000]

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/appdb.h"
#include "platform/db.h"
#include "platform/reportlist.h"
#include "settings/frmSp.h"
#include "settings/goodsstore.h"
#include "timing.h"

namespace {

// Writes 50 categories and the goods in one transaction, so SQLite does not have to bring each
// insert to the disk on its own. Any failed insert returns before the commit.
bool seed(int goods) {
    db::Database& d = appdb::conn();
    db::Transaction t(d);
    if (!t.begun()) return false;
    for (int c = 0; c < 50; ++c)
        if (!d.exec("INSERT INTO splb (id, name) VALUES (?, ?)", QStringLiteral("C%1").arg(c),
                    QStringLiteral("类别%1").arg(c)))
            return false;
    for (int i = 0; i < goods; ++i) {
        db::Query row = d.prepare(
            "INSERT INTO sptb (id, name, danwei, xsdj, jhdj, kc, zdzk, lb) "
            "VALUES (?, ?, '件', ?, ?, ?, ?, ?)");
        // The number is padded to six digits, so item 7 becomes SP000007. The category runs from
        // C0 to C59 while only C0 to C49 were written above: item 55 points to C55, which has no
        // row, and so do ten of every sixty items.
        row.bind(QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')))
            .bind(QStringLiteral("商品名称%1").arg(i))
            .bind(12.5 + i % 100)
            .bind(8.25 + i % 50)
            .bind(static_cast<double>(i % 1000))
            .bind(static_cast<double>(i % 3 == 0 ? 0 : 85))
            .bind(QStringLiteral("C%1").arg(i % 60));  // some categories are gone
        if (!row.exec()) return false;
    }
    return !t.commit().failed();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least one item, because the query below treats an empty list as a failure and aborts.
    const int goods = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    QTemporaryDir home;
    qputenv("QUORIX_HOME", home.path().toUtf8());
    const db::Done opened = appdb::open();
    if (!opened || !seed(goods)) {
        std::fprintf(stderr, "cannot set up the shop: %s\n", qPrintable(opened.error()));
        return 1;
    }

    // A failed or empty read aborts the run, as it would otherwise pass for a very quick one.
    const double query = medianMs(9, [] {
        const auto rows = goodsstore::goodsList(appdb::conn(), goodsstore::GoodsQuery::all());
        if (rows.failed() || rows->empty()) std::abort();
    });
    // One window serves all the fills and is built and shown before them, so its construction is
    // in none of the figures.
    frmSp w;
    w.show();
    const auto timed = [](bool ok) {
        if (!ok) std::abort();
    };
    const double open = medianMs(5, [&] { timed(w.Form_Load()); });
    const double fill = medianMs(9, [&] { timed(w.ShowSp(goodsstore::GoodsQuery::all())); });
    // Item i is in category i % 60, so C7 holds items 7, 67, 127 and so on: 334 of 20000.
    const double category = medianMs(
        9, [&] { timed(w.ShowSp(goodsstore::GoodsQuery::category(QStringLiteral("C7")))); });
    // This fill comes last on purpose of the count printed below, which is read from the list as
    // the search leaves it.
    const double search =
        medianMs(9, [&] { timed(w.ShowSp(goodsstore::GoodsQuery::search(QStringLiteral("99")))); });

    std::printf("goods: %d (list shows %d after the last fill)\n", goods, w.lvSp->rowCount());
    std::printf("query of every goods item:      %8.1f ms\n", query);
    std::printf("catalogue opening (all goods):  %8.1f ms\n", open);
    std::printf("list fill, all goods:           %8.1f ms\n", fill);
    std::printf("list fill, one category:        %8.1f ms\n", category);
    std::printf("list fill, search \"99\":         %8.1f ms\n", search);
    // The connection is closed while the temporary folder still exists; home deletes the folder on
    // return.
    appdb::conn().close();
    return 0;
}
