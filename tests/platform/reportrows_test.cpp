#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>
#include <set>

#include "platform/db.h"
#include "platform/progress.h"
#include "platform/reportlist.h"
#include "platform/reportrows.h"
#include "platform/rowpack.h"
#include "support/testenv.h"

namespace {

class RowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(d.create(dir.filePath("t.zdb"), "k"));
        ASSERT_TRUE(d.execScript("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, v);"));
    }
    // Rows 1..n named "会员<id>".
    void fill(int n) {
        ASSERT_TRUE(
            d.exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c LIMIT ?) "
                   "INSERT INTO t (id, name, v) SELECT i, '会员' || i, i * 2 FROM c",
                   n));
    }
    // Rows of t kept packed; `formatted` counts the rows formatted.
    std::unique_ptr<QueryRows> packed() {
        auto rows = std::make_unique<QueryRows>([this](const PackedRow& r) {
            ++formatted;
            return QStringList{r.textAt(0), r.textAt(1), r.textAt(2)};
        });
        rows->setVerbatim(1, 1);
        return rows;
    }
    // The same rows read 100 at a time, as the view or the list asks; `pages` counts the pages.
    std::unique_ptr<QueryRows> paged(int& pages) {
        auto rows = packed();
        auto last = std::make_shared<qint64>(0);
        rows->more = [this, last, &pages](QueryRows& into) {
            ++pages;
            db::Query q =
                d.select("SELECT id, name, v FROM t WHERE id > ? ORDER BY id LIMIT 100", *last);
            int n = 0;
            for (; q.next(); ++n) {
                into.add(q);
                *last = q.int64At(0);
            }
            return n == 100;
        };
        return rows;
    }
    static void showList(ReportList& list) {
        list.setColumns({"编号", "姓名", "值"});
        list.resize(400, 300);
        list.show();
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    db::Database d;
    int formatted = 0;
};

TEST_F(RowsTest, APackedRowReadsBackAsItsQueryReadsIt) {
    ASSERT_TRUE(
        d.execScript("INSERT INTO t (id, name, v) VALUES (1, '会员', 0), (2, '', -1), "
                     "(3, NULL, 1099511627776), (4, 'x', -9007199254740993), (5, 'x', 80.5), "
                     "(6, 'x', 5.0), (7, 'x', -0.1), (8, 'x', 1e20), (9, 'x', 1.5e-7), "
                     "(10, 'x', '12abc'), (11, 'x', ' -3.9e2z'), (12, 'x', '0x10'), "
                     "(13, 'x', NULL), (14, 'x', ''), (15, 'x', X'4142'), (16, 'x', 'abc');"));
    RowPack pack;
    std::vector<quint64> kept;
    db::Query q = d.select("SELECT id, name, v FROM t ORDER BY id");
    while (q.next()) kept.push_back(pack.add(q));
    q = d.select("SELECT id, name, v FROM t ORDER BY id");
    for (quint64 where : kept) {
        ASSERT_TRUE(q.next());
        const PackedRow r = pack.at(where);
        ASSERT_EQ(r.columnCount(), 3);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(q.int64At(0)).arg(c).toStdString());
            EXPECT_EQ(r.typeAt(c), q.typeAt(c));
            EXPECT_EQ(r.isNullAt(c), q.isNullAt(c));
            EXPECT_EQ(r.textAt(c), q.textAt(c));
            EXPECT_EQ(r.int64At(c), q.int64At(c));
            EXPECT_EQ(r.doubleAt(c), q.doubleAt(c));
        }
    }
    EXPECT_FALSE(q.next());
}

// Long lists one after another: the second is packed into memory the first gave back, and reads
// back as its own rows only.
TEST_F(RowsTest, ALongListPackedAfterAnotherReadsBackItsOwnRows) {
    fill(60000);
    const auto pack = [this](const char* select, std::vector<quint64>* kept) {
        auto p = std::make_unique<RowPack>();
        for (db::Query q = d.select(select); q.next();) kept->push_back(p->add(q));
        return p;
    };
    std::vector<quint64> first, second;
    auto a = pack("SELECT id, name, v FROM t ORDER BY id", &first);
    ASSERT_GT(a->bytes(), 1536u * 1024);  // the largest blocks too
    a.reset();
    auto b = pack("SELECT v, id || '号', id FROM t ORDER BY id DESC", &second);
    ASSERT_EQ(second.size(), 60000u);
    for (std::size_t i = 0; i < second.size(); i += 997) {
        const PackedRow r = b->at(second[i]);
        const qint64 id = 60000 - qint64(i);
        EXPECT_EQ(r.int64At(0), id * 2) << i;
        EXPECT_EQ(r.textAt(1), QString::number(id) + "号") << i;
        EXPECT_EQ(r.int64At(2), id) << i;
    }
}

TEST_F(RowsTest, PackedListFormatsOnlyTheRowsShownAndEditsInPlace) {
    fill(100000);
    ReportList list;
    showList(list);
    // A refill lets go of the old rows before it reads the new ones.
    auto token = std::make_shared<int>(0);
    auto first = std::make_unique<QueryRows>([token](const PackedRow&) { return QStringList(); });
    list.refill(std::move(first), [](QueryRows&) {});
    bool releasedFirst = false;
    list.refill(packed(), [&](QueryRows& rows) {
        releasedFirst = token.use_count() == 1;
        db::Query q = d.select("SELECT id, name, v FROM t ORDER BY id");
        while (q.next()) rows.add(q);
    });
    EXPECT_TRUE(releasedFirst);
    QApplication::processEvents();
    EXPECT_EQ(list.rowCount(), 100000);
    EXPECT_EQ(list.selectedRow(), 0);
    EXPECT_GT(formatted, 0);
    EXPECT_LT(formatted, 100);  // a screenful, not the list

    const int shown = formatted;
    EXPECT_EQ(list.findRow("会员77777", 1), 77776);  // compares the kept bytes
    EXPECT_EQ(list.findRow("会员", 1), -1);
    EXPECT_EQ(formatted, shown);
    EXPECT_EQ(list.text(99999, 2), QString("200000"));
    EXPECT_EQ(list.rowCells(5), QStringList({"6", "会员6", "12"}));

    // A written cell stays while the other cells keep their values; rows come and go.
    list.setText(77776, 2, "改");
    EXPECT_EQ(list.rowCells(77776), QStringList({"77777", "会员77777", "改"}));
    list.setText(77776, 1, "新名");
    EXPECT_EQ(list.findRow("新名", 1), 77776);
    EXPECT_EQ(list.findRow("会员77777", 1), -1);
    list.removeRow(0);
    list.addRow({"X", "加上"});
    EXPECT_EQ(list.text(0, 1), QString("会员2"));
    EXPECT_EQ(list.text(99998, 1), QString("会员100000"));
    EXPECT_EQ(list.text(99999, 1), QString("加上"));
    EXPECT_EQ(list.findRow("新名", 1), 77775);
    EXPECT_EQ(list.rowCount(), 100000);
}

TEST_F(RowsTest, AFetchedListReadsPagesAsTheViewScrollsAndKeepsEveryRowOnce) {
    fill(1000);
    ReportList list;
    showList(list);
    int pages = 0;
    list.refill(paged(pages), [](QueryRows& r) { r.readMore(); });
    QApplication::processEvents();
    EXPECT_EQ(pages, 2);  // the tree view reads one page ahead when it lays the list out
    EXPECT_EQ(list.rowCount(), 200);

    // The row taken out of a fetched list (deleting a record) leaves the next pages whole.
    list.selectRow(10);
    list.removeRowSelectingNext(list.selectedRow());
    EXPECT_EQ(list.text(list.selectedRow()), QString("12"));
    for (int i = 0; i < 50 && list.model()->canFetchMore({}); ++i) {
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    EXPECT_FALSE(list.model()->canFetchMore({}));
    EXPECT_EQ(pages, 11);  // the last page came back short
    ASSERT_EQ(list.rowCount(), 999);
    std::set<QString> seen;
    for (int r = 0; r < list.rowCount(); ++r) seen.insert(list.text(r));
    EXPECT_EQ(seen.size(), 999u);
    EXPECT_EQ(seen.count("11"), 0u);
    EXPECT_EQ(list.text(998), QString("1000"));
}

// A list that reads ahead holds the pages read since it last showed; a row among them is found by
// its key and shows what was written to it, never its cells as they were read.
TEST_F(RowsTest, ARowReadAheadButNotShownYetIsFoundAndRewritten) {
    fill(350);
    ReportList list;
    showList(list);
    int pages = 0;
    // Pages of 100 rows: the first shows at once, the second is read on the next turn and held.
    const auto readTwoPages = [&] {
        pages = 0;
        auto rows = paged(pages);
        rows->ahead = true;
        list.refill(std::move(rows), [](QueryRows& r) { r.readMore(); });
        for (int i = 0; i < 1000 && pages < 2; ++i) QApplication::processEvents();
    };
    struct Case {
        const char* name;
        QString key;
        int col;
    } cases[] = {
        {"by its kept value", "会员150", 1},
        {"by a formatted cell", "150", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list shows a held page within a quarter of a second: read again when it did.
        for (int attempt = 0; attempt < 5; ++attempt) {
            readTwoPages();
            if (list.rowCount() == 100) break;
        }
        ASSERT_EQ(pages, 2);
        ASSERT_EQ(list.rowCount(), 100);
        const int row = list.findRow(c.key, c.col);
        ASSERT_EQ(row, 149);
        EXPECT_EQ(list.rowCount(), 200);  // the rows read show, no row more is read
        list.setRowCells(row, {"150", "会员150", "写过"});
        list.readToEnd();
        ASSERT_EQ(list.rowCount(), 350);
        EXPECT_EQ(list.rowCells(149), QStringList({"150", "会员150", "写过"}));
        EXPECT_EQ(list.text(150, 2), QString("302"));
        EXPECT_EQ(pages, 4);
    }
}

// A long list read from the top shows its first page at once and reads the others between
// events until it is whole; a job showing its progress has the database to itself meanwhile, and a
// page that fails ends the list and is told once.
TEST_F(RowsTest, AListReadInStepsShowsItsFirstPageAtOnceAndTheRestBetweenEvents) {
    fill(30000);
    ReportList list;
    showList(list);
    list.setCheckable(true, true);  // the rows that come are checked
    int failAfter = -1;             // the id after which a page fails
    int failures = 0;
    QObject::connect(&list, &ReportList::readFailed, [&failures](const db::Done& why) {
        EXPECT_EQ(why.error(), "broken");
        ++failures;
    });
    auto read = [&] {
        auto last = std::make_shared<qint64>(0);
        return list.refillInSteps(
            packed(), [this, last, &failAfter](QueryRows& into, int limit) -> db::Read<int> {
                if (failAfter >= 0 && *last >= failAfter) return db::Error{"broken", 1};
                db::Query q = d.select("SELECT id, name, v FROM t WHERE id > ? ORDER BY id LIMIT ?",
                                       *last, limit);
                int n = 0;
                for (; q.next(); ++n) {
                    into.add(q);
                    *last = q.int64At(0);
                }
                if (!q.ok()) return q.failure();
                return n;
            });
    };
    auto readOn = [&list] {
        for (int i = 0; i < 100000 && list.reading(); ++i) QApplication::processEvents();
    };

    ASSERT_TRUE(read());
    // The first page, and the one the view reads ahead as it lays the list out.
    EXPECT_GE(list.rowCount(), QueryRows::kFirstPage);
    EXPECT_LT(list.rowCount(), 30000);
    EXPECT_TRUE(list.reading());
    {
        Working job(&list, "作业", "请稍后");
        QTest::qWait(Working::kShowAfterMs + 10);
        job.pump();
        ASSERT_TRUE(job.shown());
        const int before = list.rowCount();
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(5);
            job.pump();
        }
        EXPECT_EQ(list.rowCount(), before);  // the job's turns read nothing
    }
    readOn();
    ASSERT_EQ(list.rowCount(), 30000);
    for (int r : {0, 199, 200, 12345, 29999}) {
        EXPECT_EQ(list.text(r), QString::number(r + 1));
        EXPECT_TRUE(list.isChecked(r));
    }
    EXPECT_EQ(failures, 0);
    list.invertChecks();
    EXPECT_FALSE(list.isChecked(0) || list.isChecked(29999));

    // What is still to come can be read at once.
    ASSERT_TRUE(read());
    ASSERT_TRUE(list.reading());
    list.readToEnd();
    EXPECT_FALSE(list.reading());
    EXPECT_EQ(list.rowCount(), 30000);
    EXPECT_EQ(list.text(29999), QString("30000"));

    // Ticking or clearing every row, or turning them round, reaches the rows still to come too.
    for (const bool invert : {false, true}) {
        ASSERT_TRUE(read());
        ASSERT_TRUE(list.reading());
        if (invert)
            list.invertChecks();
        else
            list.setAllChecked(false);
        EXPECT_FALSE(list.reading()) << invert;
        ASSERT_EQ(list.rowCount(), 30000) << invert;
        EXPECT_FALSE(list.isChecked(0) || list.isChecked(29999)) << invert;
    }

    failAfter = 100;  // the second page fails
    ASSERT_TRUE(read());
    readOn();
    EXPECT_EQ(list.rowCount(), QueryRows::kFirstPage);
    EXPECT_LT(list.rowCount(), 30000);
    QApplication::processEvents();
    EXPECT_EQ(failures, 1);

    failAfter = 0;
    EXPECT_FALSE(read());  // the first page is the caller's to tell
    QApplication::processEvents();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(list.rowCount(), 0);
}

}  // namespace
