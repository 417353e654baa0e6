/*
 * Gives reminder tests a fixed day, a logged-in administrator and short helpers that write and
 * read mber, txtb and sysinfo by SQL. Rows written here do not pass through the dialogs, so tests
 * can store values a dialog would not produce. wholeList reads a list in one page, as the expected
 * value for windows that read it in steps.
 */
#pragma once
// A shop with members and reminders, the clock pinned to Wednesday 31 January 2024.

#include <QDateTime>
#include <limits>
#include <vector>

#include "contact/reminderstore.h"
#include "core/appdb.h"
#include "core/session.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/reportrows.h"
#include "support/testenv.h"

// Every reminder of a list, read in one page: the list's whole statement.
inline db::Read<std::vector<reminderstore::Listed>> wholeList(db::Database& d,
                                                              const reminderstore::ListQuery& q) {
    std::vector<reminderstore::Listed> out;
    // The rows come back as they are formatted, once each, in order.
    QueryRows rows([&out](const PackedRow& r) {
        // The row is collected as a side effect of formatting; the empty list returned is not
        // used.
        out.push_back(reminderstore::listedAt(r));
        return QStringList{};
    });
    reminderstore::ListCursor c(q);
    const db::Read<int> read =
        reminderstore::nextListed(d, c, std::numeric_limits<int>::max(), rows);
    // A failed read is passed on as a failure, so it cannot be mistaken for an empty list.
    if (read.failed()) return read.failure();
    rows.publish();
    // Asking for a cell makes the row be formatted, which runs the callback above. Without this
    // loop the result would stay empty.
    for (int r = 0; r < rows.size(); ++r) (void)rows.text(r, 0);
    return out;
}

class TxTest : public ShopTest {
protected:
    static inline const QDate kToday{2024, 1, 31};  // a Wednesday

    void SetUp() override {
        ShopTest::SetUp();
        clk::pin(QDateTime(kToday, QTime(9, 0)));
        // Rows written by the helpers carry admin instead, so a test can tell who stored a
        // reminder.
        session().AdminName = QStringLiteral("店长");
    }

    static void member(const QString& id, const QString& name, const QString& tel = {}) {
        // An empty phone is stored as NULL through NULLIF; the other columns are the same for each
        // member.
        ASSERT_TRUE(appdb::conn().exec(
            "INSERT INTO mber (id, tp, name, scr, state, chguoqi, autoup, yushu, createtime, "
            "theadmin, bday, tel, email, addr, ps) VALUES (?, 0, ?, 0, 1, 0, 1, 0, "
            "'2024-01-09 08:05:03', 'admin', '1990-03-05 00:00:00', NULLIF(?, ''), 'a@b.cn', "
            "'东街1号', '常客')",
            id, name, tel));
    }

    // A reminder written directly; its id.
    static qint64 reminder(const QString& mberid, int fangshi, const QString& shijian,
                           const QString& con = QStringLiteral("回访"), bool contacted = false,
                           const QString& jieguo = {}) {
        // An EXPECT is used because googletest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(succeeded(appdb::conn().exec(
            "INSERT INTO txtb (mberid, con, fangshi, shijian, zhuangtai, jieguo, theadmin) "
            "VALUES (?, ?, ?, ?, ?, ?, 'admin')",
            mberid, con, fangshi, shijian, contacted, jieguo)));
        return appdb::conn().lastInsertId();
    }

    // One column of a reminder, as text; "<none>" when the row is gone.
    static QString column(qint64 id, const char* col) {
        // A column name cannot be bound as a value, so it is put into the statement text; the id
        // is bound.
        db::Query q = appdb::conn().select(
            QStringLiteral("SELECT %1 FROM txtb WHERE id = ?").arg(QLatin1String(col)), id);
        return q.next() ? q.textAt(0) : QStringLiteral("<none>");
    }
    static int reminders() {
        db::Query q = appdb::conn().select(QStringLiteral("SELECT count(*) FROM txtb"));
        // A failed read gives -1, which no real count can equal.
        return q.next() ? static_cast<int>(q.int64At(0)) : -1;
    }
    static QString tx() {
        db::Query q = appdb::conn().select(
            QStringLiteral("SELECT keyvalue FROM sysinfo WHERE infokey = 'tx'"));
        return q.next() ? q.textAt(0) : QStringLiteral("<missing>");
    }
    static void setTx(const QString& v) {
        // An UPDATE adds no row, so this has no effect once the tx row is deleted.
        ASSERT_TRUE(appdb::conn().exec("UPDATE sysinfo SET keyvalue = ? WHERE infokey = 'tx'", v));
    }
};
