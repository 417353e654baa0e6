#pragma once
// A shop whose four journals each hold the same six records around one period: one second
// before its start, at its start, two at one moment in the middle, at its end, one second after.
// Amounts differ per table, so that a sum read from the wrong table or column shows.

#include <QDateTime>
#include <QStringList>

#include "core/appdb.h"
#include "platform/db.h"
#include "platform/reportlist.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace fixture {

inline const QDateTime kStart(QDate(2024, 2, 1), QTime(8, 0, 0));
inline const QDateTime kEnd(QDate(2024, 2, 29), QTime(23, 59, 59));

struct Record {
    const char* time;
    const char* admin;
    double value;
};
// Keys 1 to 6 in this order; the period lists 4, 6, 3, 2.
inline const Record kRecords[] = {
    {"2024-02-01 07:59:59", "admin", 100},  {"2024-02-01 08:00:00", "Clerk", 50},
    {"2024-02-15 12:00:00", "admin", 12.5}, {"2024-02-29 23:59:59", "CLERK", 0.1},
    {"2024-03-01 00:00:00", "admin", 7},    {"2024-02-15 12:00:00", "clerk", 0.2},
};

}  // namespace fixture

class ReportTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        addGoods("S1", "可乐", 3, 20);
        db::Database& d = appdb::conn();
        int i = 0;
        for (const fixture::Record& r : fixture::kRecords) {
            const bool odd = ++i % 2 == 1;
            const QString t = QString::fromLatin1(r.time), admin = QString::fromLatin1(r.admin);
            ASSERT_TRUE(
                d.exec("INSERT INTO rectb (userid, qian, hou, createtime, theadmin) "
                       "VALUES ('A01', ?, ?, ?, ?)",
                       r.value, r.value + 1, t, admin));
            ASSERT_TRUE(
                d.exec("INSERT INTO jckcztb (userid, yuan, cishu, createtime, theadmin) "
                       "VALUES ('A01', ?, 10, ?, ?)",
                       r.value * 2, t, admin));
            ASSERT_TRUE(
                d.exec("INSERT INTO extb (exuserid, exgd, shuliang, exscr, extime, theadmin) "
                       "VALUES ('A01', '香皂', 2, ?, ?, ?)",
                       qint64(i * 10), t, admin));
            // Odd records are purchases of goods that exist; even ones returns of goods gone.
            ASSERT_TRUE(
                d.exec("INSERT INTO jttb (spid, jt, jtnum, num, theadmin, ps, createtime) "
                       "VALUES (?, ?, ?, 20, ?, ?, ?)",
                       odd ? QString("S1") : QString("GONE"), odd, r.value, admin,
                       odd ? QString("补货") : QString(), t));
        }
    }

    static QStringList keys(const ReportList* list) {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r) out << list->text(r);
        return out;
    }
    static int count(const QString& table) {
        return dbValue("SELECT count(*) FROM " + table).toInt();
    }
};
