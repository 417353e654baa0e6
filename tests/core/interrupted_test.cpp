// What a restore or initialisation cut short leaves behind, and the next start that settles it:
// copies that are no use go, a kept file that may be the only good copy of the shop goes back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>

#include <unistd.h>

#include "core/appdb.h"
#include "core/paths.h"
#include "core/shoplock.h"
#include "core/sysinfo.h"
#include "platform/dbcopy.h"
#include "support/testenv.h"

namespace {

// A page of the file no longer reads back; page 1 too when the key must not open it at all.
QByteArray spoiled(QByteArray bytes, bool firstPage = false) {
    bytes.replace(firstPage ? 100 : 4096 * 3 + 500, 16, QByteArray(16, '\x11'));
    return bytes;
}

class InterruptedTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        db::Database& d = appdb::conn();
        // A few megabytes: a copy takes several steps.
        ASSERT_TRUE(d.exec(
            "INSERT INTO mber (id, tp, createtime, ps) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
            "SELECT i + 1 FROM n WHERE i < 300) "
            "SELECT 'M' || i, 0, '2024-01-01 00:00:00', hex(randomblob(4000)) FROM n"));
        ASSERT_TRUE(sysinfo::write(d, "shopname", "new"));
        QDir().mkpath(home() + "/src");
        ASSERT_TRUE(db::Copy(d, source(), appdb::key()).run());
        ASSERT_TRUE(sysinfo::write(d, "shopname", "old"));
        d.close();
        oldShop = bytesOf(paths::dbFile());
        newShop = bytesOf(source());
    }

    QString source() const { return home() + "/src/quorix.zdb"; }
    QString live() const { return paths::dbFile(); }
    QStringList besideLive() const {
        return QDir(home()).entryList({"quorix.zdb*"}, QDir::Files, QDir::Name);
    }

    // The next start: the shop claimed, then opened. The shop's name, or "" when it did not open.
    QString start() {
        EXPECT_TRUE(appdb::shopLock().claim() == ShopLock::Claim::Held);
        const bool opened = !appdb::open().failed();
        const QString name = opened ? sysinfo::read(appdb::conn(), "shopname").value_or("?") : "";
        appdb::conn().close();
        appdb::shopLock().release();
        return name;
    }

    QByteArray oldShop, newShop;
};

// Each step of the swap at which the program can die, as the files stand then.
TEST_F(InterruptedTest, EachStepOfTheSwapIsSettledAtTheNextStart) {
    const QString fresh = live() + ".new";
    const QString kept = live() + ".old";
    const QString backups = home() + "/dbbak";
    struct Case {
        const char* step;
        std::function<void()> leave;
        QString opens;  // the shop's name after the start; "" = it does not open
        QStringList left;
    } cases[] = {
        {"copy under way",
         [&] {
             put(fresh + ".part", newShop.left(8192));
             put(fresh + ".part-journal", QByteArray(512, '\x07'));
         },
         "old",
         {"quorix.zdb"}},
        {"copy made", [&] { put(fresh, newShop); }, "old", {"quorix.zdb"}},
        {"live kept aside",
         [&] {
             put(fresh, newShop);
             ASSERT_EQ(
                 ::link(QFile::encodeName(live()).constData(), QFile::encodeName(kept).constData()),
                 0);
         },
         "old",
         {"quorix.zdb"}},
        {"swapped, not yet checked",
         [&] {
             put(kept, oldShop);
             put(live(), newShop);
         },
         "new",
         {"quorix.zdb"}},
        {"swapped, the new file spoiled",
         [&] {
             put(kept, oldShop);
             put(live(), spoiled(newShop));
         },
         "old",
         {"quorix.zdb"}},
        {"live file gone",
         [&] {
             put(kept, oldShop);
             QFile::remove(live());
         },
         "old",
         {"quorix.zdb"}},
        {"neither serves",
         [&] {
             put(kept, spoiled(oldShop, true));
             put(live(), spoiled(newShop, true));
         },
         "",
         {"quorix.zdb", "quorix.zdb.old"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        put(live(), oldShop);
        c.leave();
        // A timed backup cut short at the same time.
        QDir().mkpath(backups);
        put(backups + "/quorix.zdb", oldShop);
        put(backups + "/quorix.zdb.part", newShop.left(4096));
        put(backups + "/quorix.zdb.part-journal", QByteArray(512, '\x07'));

        EXPECT_EQ(start(), c.opens);
        EXPECT_EQ(besideLive(), c.left);
        if (!c.opens.isEmpty()) {
            EXPECT_EQ(QDir(backups).entryList(QDir::Files), QStringList{"quorix.zdb"});
        }
        QFile::remove(kept);
    }
}

// Only a live file that is broken gives way to the kept one. One another program holds (the
// sqlcipher tool, say) may hold the newest work: the start stops with the busy message and
// touches nothing. When neither file serves, the start stops too and says which and why.
TEST_F(InterruptedTest, AKeptFileReplacesOnlyALiveFileThatIsBroken) {
    const QString kept = live() + ".old";
    struct Case {
        const char* name;
        QByteArray live, kept;
        bool holdLive;
        QStringList says;
    } cases[] = {
        {"live file held by another program",
         newShop,
         oldShop,
         true,
         {"正在被其他程序使用", live()}},
        {"neither serves",
         spoiled(newShop, true),
         spoiled(oldShop, true),
         false,
         {"都无法使用", "都原样保留", live() + "：", kept + "："}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(live(), c.live);
        put(kept, c.kept);
        db::Database other;
        if (c.holdLive) {
            ASSERT_TRUE(succeeded(other.open(live(), appdb::key())));
            ASSERT_TRUE(succeeded(other.execScript("BEGIN EXCLUSIVE")));
        }
        ASSERT_TRUE(appdb::shopLock().claim() == ShopLock::Claim::Held);
        const db::Done opened = appdb::open();
        appdb::shopLock().release();
        ASSERT_TRUE(opened.failed());
        for (const QString& words : c.says)
            EXPECT_TRUE(opened.error().contains(words)) << opened.error().toStdString();
        EXPECT_FALSE(appdb::conn().isOpen());
        if (c.holdLive) {
            ASSERT_TRUE(succeeded(other.execScript("ROLLBACK")));
        }
        other.close();
        EXPECT_EQ(bytesOf(live()), c.live);
        EXPECT_EQ(bytesOf(kept), c.kept);
    }
    // Once the other program lets go, the live file serves and the kept one goes.
    put(live(), newShop);
    put(kept, oldShop);
    EXPECT_EQ(start(), "new");
    EXPECT_EQ(besideLive(), QStringList{"quorix.zdb"});
}

// Killed for real in the middle of a replacement, the program leaves files that the next start
// clears, and the shop opens: the old one until the swap, the new one after it.
TEST_F(InterruptedTest, AKilledReplacementLeavesNothingAfterTheNextStart) {
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* diesAt;
        QString opens;
    } cases[] = {{"copying", "old"}, {"copied", "old"}, {"swapped", "new"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diesAt);
        put(live(), oldShop);
        ASSERT_TRUE(succeeded(appdb::open()));
        const QString at = c.diesAt;
        appdb::ReplaceProgress progress;
        progress.copying = [&](int done, int total) {
            if (at == (done < total ? "copying" : "copied")) std::raise(SIGKILL);
        };
        progress.swapped = [&] {
            if (at == "swapped") std::raise(SIGKILL);
        };
        EXPECT_EXIT((void)appdb::replaceLive(source(), progress),
                    ::testing::KilledBySignal(SIGKILL), "");
        appdb::conn().close();
        EXPECT_NE(besideLive(), QStringList{"quorix.zdb"});  // the kill left something

        EXPECT_EQ(start(), c.opens);
        EXPECT_EQ(besideLive(), QStringList{"quorix.zdb"});
    }
}

}  // namespace
