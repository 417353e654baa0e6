#include "reports/reportstore.h"

#include <algorithm>

#include "core/shared.h"
#include "members/member.h"
#include "platform/db.h"
#include "platform/numbers.h"
#include "platform/reportrows.h"

namespace reportstore {

using journals::Column;
using journals::Journal;
using journals::Spec;

namespace {

// A sum of amounts in cents is kept in cents, as the consumption panel keeps it: from the fourth
// value of a ranking row, as read or kept packed.
template <typename Row>
double rankedSum(const Row& r) {
    return Round2(r.doubleAt(3));
}

db::Query journalQuery(db::Database& d, Journal j, const QDateTime& start, const QDateTime& end) {
    const Spec& s = journals::spec(j);
    QStringList columns;
    for (const Column& c : s.columns) columns << QString::fromUtf8(c.sql);
    const QString sql = QStringLiteral(
                            "SELECT %1 FROM %2 t WHERE t.%3 BETWEEN ? AND ? "
                            "ORDER BY t.%3 DESC, t.%4 DESC")
                            .arg(columns.join(QStringLiteral(", ")), QLatin1String(s.table),
                                 QLatin1String(s.time), QLatin1String(s.key));
    return d.select(sql, start, end);
}

}  // namespace

std::unique_ptr<QueryRows> newJournalRows(Journal j) {
    return std::make_unique<QueryRows>([j](const PackedRow& r) { return journals::cells(j, r); });
}

db::Done journalInto(db::Database& d, Journal j, const QDateTime& start, const QDateTime& end,
                     QueryRows& rows) {
    db::Query q = journalQuery(d, j, start, end);
    while (q.next()) rows.add(q);
    if (!q.ok()) return q.failure();
    return {};
}

db::Done deleteRecord(db::Database& d, Journal j, qint64 key) {
    const Spec& s = journals::spec(j);
    return d.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(QLatin1String(s.table), QLatin1String(s.key)),
                  key);
}

namespace {

// The recompute behind the ranking: every ranked member's sum in one aggregate query, each row
// handed to `take` (card number, name, stored sum, new sum), then the sums that changed written,
// all in one transaction.
template <typename Take>
db::Done recompute(db::Database& d, Take take, int* written) {
    std::vector<std::pair<QString, double>> changed;
    db::Transaction t(d);
    if (!t.begun()) return t.begun();
    {
        // The covering index con(userid, createtime, xiaofei) serves each member's sum.
        db::Query q =
            d.select(QStringLiteral("SELECT m.id, m.name, m.allcon, "
                                    "(SELECT total(c.xiaofei) FROM con c WHERE c.userid = m.id) "
                                    "FROM mber m WHERE m.tp <> 2"));
        while (q.next()) {
            const double sum = rankedSum(q);
            if (q.isNullAt(2) || q.doubleAt(2) != sum) changed.emplace_back(q.textAt(0), sum);
            take(q);
        }
        if (!q.ok()) return q.failure();
    }
    {
        db::Query up = d.prepare(QStringLiteral("UPDATE mber SET allcon = ? WHERE id = ?"));
        for (const auto& [id, sum] : changed) {
            up.reset();
            if (const db::Done w = up.bind(sum).bind(id).exec(); !w) return w;
        }
    }
    if (const db::Done c = t.commit(); !c) return c;
    if (written) *written = static_cast<int>(changed.size());
    return {};
}

}  // namespace

std::unique_ptr<QueryRows> newRankingRows() {
    return std::make_unique<QueryRows>([](const PackedRow& r) {
        return QStringList{r.textAt(0), r.textAt(1), num::fmt(rankedSum(r))};
    });
}

db::Done rankInto(db::Database& d, QueryRows& rows, int* written) {
    const auto keep = [&rows](const db::Query& q) { rows.add(q); };
    const db::Done done = recompute(d, keep, written);
    if (done) rows.sortDescending([](const PackedRow& r) { return rankedSum(r); });
    return done;
}

namespace {

// One aggregate row of a table over the period (and the administrator), leaving out the row
// keyed `leftOut` when one is given; false on a failed read.
bool sums(db::Database& d, const char* select, const char* table, const QDateTime& start,
          const QDateTime& end, const std::optional<QString>& admin, db::Query* out,
          const QString& leftOut = QString()) {
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE createtime BETWEEN ? AND ?")
                      .arg(QLatin1String(select), QLatin1String(table));
    if (admin) sql += QStringLiteral(" AND theadmin = ?");
    if (!leftOut.isEmpty()) sql += QStringLiteral(" AND id <> ?");
    *out = d.select(sql, start, end);
    if (admin) out->bind(*admin);
    if (!leftOut.isEmpty()) out->bind(leftOut);
    return out->next();
}

}  // namespace

db::Read<Overview> overview(db::Database& d, const QDateTime& start, const QDateTime& end,
                            const std::optional<QString>& admin) {
    Overview o;
    db::Query q;
    if (!sums(d, "total(danjia * shuliang), total(jhj * shuliang)", "xiangxi", start, end, admin,
              &q))
        return q.failure();
    o.turnover = q.doubleAt(0);
    o.cost = q.doubleAt(1);
    // The walk-in card comes with the shop (its row is dated the day the shop was made): it is
    // never a new member.
    if (!sums(d,
              "count(CASE tp WHEN 0 THEN 1 END), count(CASE tp WHEN 1 THEN 1 END), "
              "count(CASE tp WHEN 2 THEN 1 END)",
              "mber", start, end, admin, &q, kWalkInId))
        return q.failure();
    o.newJfk = q.int64At(0);
    o.newCzk = q.int64At(1);
    o.newJck = q.int64At(2);
    if (!sums(d, "total(qian)", "rectb", start, end, admin, &q)) return q.failure();
    o.czkPaid = q.doubleAt(0);
    if (!sums(d, "total(yuan)", "jckcztb", start, end, admin, &q)) return q.failure();
    o.jckPaid = q.doubleAt(0);
    return inCents(o);
}

db::Read<QStringList> adminNames(db::Database& d) {
    QStringList names;
    db::Query q = d.select(QStringLiteral("SELECT adminname FROM admintb ORDER BY rowid"));
    while (q.next()) names << q.textAt(0);
    if (!q.ok()) return q.failure();
    return names;
}

db::Read<bool> anyMember(db::Database& d) {
    return db::anyRow(d.select(QStringLiteral("SELECT 1 FROM mber LIMIT 1")));
}

}  // namespace reportstore
