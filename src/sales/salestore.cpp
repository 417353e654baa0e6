#include "sales/salestore.h"

#include "core/shared.h"
#include "members/memberstore.h"
#include "members/receipt.h"
#include "platform/db.h"
#include "platform/numbers.h"
#include "platform/reportrows.h"

namespace salestore {

int nextRecords(db::Database& d, RecordCursor& c, int limit, QueryRows& rows) {
    // The index on (userid, createtime) gives the order, so a page reads its own rows only; the
    // records of one second are ordered by number within the page.
    static const QString kColumns =
        QStringLiteral("SELECT conid, xiaofei, conscr, theadmin, createtime, ps FROM con ");
    static const QString kOrder = QStringLiteral(" ORDER BY createtime DESC, conid DESC LIMIT ?");
    db::Query q =
        c.started
            ? d.select(kColumns +
                           QStringLiteral("WHERE userid = ? AND createtime <= ? AND "
                                          "(createtime < ? OR conid < ?)") +
                           kOrder,
                       c.userid, c.createtime, c.createtime, c.conid, limit)
            : d.select(kColumns + QStringLiteral("WHERE userid = ?") + kOrder, c.userid, limit);
    int n = 0;
    while (q.next()) {
        rows.add(q);
        c.conid = q.int64At(0);
        c.createtime = q.textAt(4);
        ++n;
    }
    if (!q.ok()) return -1;
    c.started = true;
    return n;
}

db::Read<RecordTotals> recordTotals(db::Database& d, const QString& userid) {
    db::Query q = d.select(
        QStringLiteral("SELECT count(*), total(xiaofei) FROM con WHERE userid = ?"), userid);
    if (!q.next()) return db::Read<RecordTotals>::failure(d.lastError());
    // A sum of amounts in cents, kept in cents.
    return RecordTotals{q.int64At(0), Round2(q.doubleAt(1))};
}

std::vector<GoodsLine> goodsLines(db::Database& d, qint64 conid) {
    std::vector<GoodsLine> out;
    db::Query q = d.select(
        QStringLiteral("SELECT sptb.name, xiangxi.danjia, xiangxi.shuliang, xiangxi.heji "
                       "FROM xiangxi JOIN sptb ON sptb.id = xiangxi.spid "
                       "WHERE xiangxi.conid = ? AND sptb.name <> '' ORDER BY xiangxi.rowid"),
        conid);
    while (q.next()) out.push_back({q.textAt(0), q.doubleAt(1), q.doubleAt(2), q.doubleAt(3)});
    return out;
}

namespace {

bool fits(qint64 v) {
    return num::fit32(v).has_value();
}

Outcome write(db::Database& d, const Sale& s, qint64* conid) {
    if (!fits(s.conscr) || !fits(s.member.scr)) return Outcome::PointsOverflow;
    if (!memberstore::writeSale(d, s.userid, s.member.scr, s.member.bal, s.member.yushu, s.now))
        return Outcome::Failed;
    // The sale is the member's: a card that is gone writes nothing, rather than a record for
    // nobody.
    if (d.changes() != 1) return Outcome::NoMember;
    // The accumulated consumption grows with the sale in the same commit, rounded to the cent as
    // the consumption panel sums it, so showing the member afterwards finds it current.
    if (s.xiaofei != 0 &&
        !d.exec(QStringLiteral(
                    "UPDATE mber SET allcon = round(COALESCE(allcon, 0) + ?, 2) WHERE id = ?"),
                s.xiaofei, s.userid))
        return Outcome::Failed;
    if (!d.exec(QStringLiteral("INSERT INTO con (userid, contp, xiaofei, conscr, ps, createtime, "
                               "theadmin, czkzf) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                s.userid, s.contp, s.xiaofei, s.conscr, s.ps, db::toText(s.createtime), s.admin,
                s.czkzf))
        return Outcome::Failed;
    *conid = d.lastInsertId();
    const QString now = db::toText(s.now);
    db::Query line = d.prepare(QStringLiteral(
        "INSERT INTO xiangxi (conid, spid, danjia, shuliang, heji, jhj, theadmin, createtime) "
        "VALUES (?, ?, ?, ?, ?, COALESCE((SELECT jhdj FROM sptb WHERE id = ?), 0), ?, ?)"));
    for (const sale::Line& l : s.lines) {
        line.reset();
        line.bind(*conid).bind(l.id).bind(l.unit).bind(l.qty).bind(l.total).bind(l.id);
        if (!line.bind(s.admin).bind(now).exec()) return Outcome::Failed;
    }
    db::Query stock = d.prepare(QStringLiteral("UPDATE sptb SET kc = kc - ? WHERE id = ?"));
    for (const sale::Line& l : s.lines) {
        stock.reset();
        if (!stock.bind(l.qty).bind(l.id).exec()) return Outcome::Failed;
    }
    // A referrer who is no longer a member earns nothing.
    if (!s.referrer.isEmpty() && s.referrerGain != 0) {
        switch (memberstore::addPoints(d, s.referrer, s.referrerGain)) {
            case memberstore::Credit::Done:
            case memberstore::Credit::NoMember:
                break;
            case memberstore::Credit::Overflow:
                return Outcome::PointsOverflow;
            case memberstore::Credit::Failed:
                return Outcome::Failed;
        }
    }
    if (!receipt::rememberPrintChoice(d, QStringLiteral("conprint"), s.print))
        return Outcome::Failed;
    return Outcome::Done;
}

}  // namespace

Outcome commitSale(db::Database& d, const Sale& s, qint64* conid, QString* error) {
    db::Transaction t(d);
    Outcome o = t.ok() ? write(d, s, conid) : Outcome::Failed;
    if (o == Outcome::Done && !t.commit()) o = Outcome::Failed;
    if (o == Outcome::Failed && error) *error = d.lastError();
    return o;
}

}  // namespace salestore
