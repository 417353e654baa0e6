#include <gtest/gtest.h>

#include "core/appdb.h"
#include "platform/db.h"
#include "sales/salestore.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

class SaleStoreTest : public ShopTest {
protected:
    // A cash sale of one goods line to `userid` earning one point; with `gain`, one earning that
    // many points, each of which credits a point to the member's referrer.
    static salestore::Sale sale(const QString& userid, qint64 gain = 0) {
        salestore::Sale s;
        s.userid = userid;
        s.createtime = s.now = QDateTime(QDate(2024, 2, 29), QTime(10, 0));
        s.admin = "admin";
        s.order.A = s.order.R = gain ? gain : 6;
        s.order.lines = {{"A", 3, 2, 6}};
        s.order.cardEarns = true;
        s.order.Y = gain ? 1 : 6;
        s.order.referrerRule = gain != 0;
        s.order.N = 1;
        return s;
    }
    static QString state() {
        return dbValue(
            "SELECT (SELECT group_concat(id || ':' || scr, ';') FROM mber) || '|' || "
            "(SELECT group_concat(id || ':' || kc, ';') FROM sptb) || '|' || "
            "(SELECT count(*) FROM con) || '|' || (SELECT count(*) FROM xiangxi)");
    }
    // The outcome, or nothing when the commit failed (its words kept in `error`).
    std::optional<salestore::Outcome> commit(const salestore::Sale& s) {
        const auto sold = salestore::commitSale(appdb::conn(), s);
        error = sold.error();
        if (sold.failed()) return std::nullopt;
        return sold->outcome;
    }
    QString error;
};

TEST_F(SaleStoreTest, AGoneMemberOrAnOverflowingReferrerWritesNothing) {
    addMember("P1", [](MemberRow& m) { m.jieshaoren = "R1"; });
    addMember("R1", [](MemberRow& m) { m.scr = 2147483640; });
    addGoods("A", "可乐", 3, 10);
    const QString before = state();

    // Deleted between the dialog's read and the write: no record for nobody.
    EXPECT_EQ(commit(sale("P9")), salestore::Outcome::NoMember);
    EXPECT_EQ(state(), before);

    // The referrer's points up to the last value their column holds, and not one beyond.
    EXPECT_EQ(commit(sale("P1", 8)), salestore::Outcome::PointsOverflow);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(commit(sale("P1", 7)), salestore::Outcome::Done);
    EXPECT_EQ(dbValue("SELECT scr FROM mber WHERE id = 'R1'"), QString("2147483647"));
    EXPECT_EQ(dbValue("SELECT count(*) FROM con"), QString("1"));
}

TEST_F(SaleStoreTest, ACommitThatFailsIsAFailureAndLeavesNothing) {
    addMember("P1");
    addGoods("A", "可乐", 3, 10);
    const QString before = state();
    {
        // Another program reading the file keeps the commit from taking its lock.
        OutsideLock reader(OutsideLock::Reading);
        EXPECT_EQ(commit(sale("P1")), std::nullopt);
        EXPECT_TRUE(error.contains("正在被其他程序使用")) << error.toStdString();
    }
    EXPECT_EQ(state(), before);
    EXPECT_EQ(db::Database::openTransactions(), 0);
}

}  // namespace
