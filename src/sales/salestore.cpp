/*
 * Reads consumption records a page at a time, totals them, lists their goods lines, and stores a
 * completed sale. For a sale, commitSale() opens the transaction and write() works inside it: it
 * loads the member and goods, lets sale::plan decide, then stores the plan's values. Planning
 * comes before the first write, so a refusal normally costs no more than the reads. Outcomes other
 * than Done return as ordinary results, not as database failures, and commitSale() commits for
 * Done alone.
 */
#include "sales/salestore.h"

#include <QStringList>
#include <map>
#include <memory>

#include "core/shared.h"
#include "members/memberstore.h"
#include "members/receipt.h"
#include "platform/db.h"
#include "platform/numbers.h"
#include "platform/reportrows.h"
#include "settings/goodsstore.h"

namespace salestore {

db::Read<int> nextRecords(db::Database& d, RecordCursor& c, int limit, QueryRows& rows) {
    // The index on (userid, createtime) gives the order, so a page reads its own rows only; the
    // records of one second are ordered by number within the page.
    static const QString kColumns =
        QStringLiteral("SELECT conid, xiaofei, conscr, theadmin, createtime, ps FROM con ");
    static const QString kOrder = QStringLiteral(" ORDER BY createtime DESC, conid DESC LIMIT ?");
    // The first condition bounds the range the index has to walk, and the bracket splits records
    // of the same second by number. After a page ending at 10:00:05 with conid 7, the next one
    // starts with conid 6 of 10:00:05, if there is one, then goes on to earlier times.
    db::Query q =
        c.started
            ? d.select(kColumns +
                           QStringLiteral("WHERE userid = ? AND createtime <= ? AND "
                                          "(createtime < ? OR conid < ?)") +
                           kOrder,
                       c.userid, c.createtime, c.createtime, c.conid, limit)
            : d.select(kColumns + QStringLiteral("WHERE userid = ?") + kOrder, c.userid, limit);
    int n = 0;
    // The cursor moves with each row, so it ends on the last record handed out; an empty page
    // leaves its position unchanged.
    while (q.next()) {
        rows.add(q);
        c.conid = q.int64At(0);
        c.createtime = q.textAt(4);
        ++n;
    }
    // next() answers false both at the end of the rows and on an error; ok() tells the two apart.
    if (!q.ok()) return q.failure();
    c.started = true;
    return n;
}

db::Read<RecordTotals> recordTotals(db::Database& d, const QString& userid) {
    db::Query q = d.select(
        QStringLiteral("SELECT count(*), total(xiaofei) FROM con WHERE userid = ?"), userid);
    // An aggregate without GROUP BY yields one row even for a member with no records, so a missing
    // row can only be a failure. SQLite's total() gives 0 there, where sum() would give NULL.
    if (!q.next()) return q.failure();
    // A sum of amounts in cents, kept in cents.
    return RecordTotals{q.int64At(0), Round2(q.doubleAt(1))};
}

db::Read<std::vector<GoodsLine>> goodsLines(db::Database& d, qint64 conid) {
    std::vector<GoodsLine> out;
    db::Query q = d.select(
        QStringLiteral("SELECT sptb.name, xiangxi.danjia, xiangxi.shuliang, xiangxi.heji "
                       "FROM xiangxi JOIN sptb ON sptb.id = xiangxi.spid "
                       "WHERE xiangxi.conid = ? AND sptb.name <> '' ORDER BY xiangxi.rowid"),
        conid);
    while (q.next()) out.push_back({q.textAt(0), q.doubleAt(1), q.doubleAt(2), q.doubleAt(3)});
    if (!q.ok()) return q.failure();
    return out;
}

db::Read<sale::GoodsLookup> goodsLookup(db::Database& d, const std::vector<sale::Line>& lines) {
    QStringList ids;
    // Ids differing only in case count as one, matching the lower-case keys of the map below:
    // lines for "a01" and "A01" ask for one id and find the same row.
    for (const sale::Line& l : lines)
        if (!ids.contains(l.id, Qt::CaseInsensitive)) ids << l.id;
    const auto found = goodsstore::goodsOf(d, ids);
    if (found.failed()) return found.failure();
    // The returned lookup outlives this function, so it shares ownership of the map; copies of the
    // lookup use the same rows.
    auto rows = std::make_shared<std::map<QString, sale::GoodsFacts>>();
    for (const goodsstore::Goods& g : *found) (*rows)[g.id.toLower()] = {g.name, g.kc, g.tsjf};
    return sale::GoodsLookup([rows](const QString& id) -> std::optional<sale::GoodsFacts> {
        const auto it = rows->find(id.toLower());
        if (it == rows->end()) return std::nullopt;
        return it->second;
    });
}

sale::MemberState stateOf(const Member& m) {
    // An absent balance counts as 0 and an absent fangshi as an empty string, since the sale rules
    // take plain values.
    return {m.scr,       m.bal.value_or(0), m.yushu,
            m.autoup,    m.allcon,          m.fangshi.value_or(QString()),
            m.jieshaoren};
}

namespace {

bool fits(qint64 v) {
    return num::fit32(v).has_value();
}

db::Result<Sold> write(db::Database& d, const Sale& s) {
    Sold sold;
    auto ended = [&](Outcome o) {
        sold.outcome = o;
        return sold;
    };
    // Inside the write transaction: nothing else can change the card or the stock between this
    // read and the writes below.
    const auto m = memberstore::load(d, s.userid);
    if (m.failed()) return m.failure();
    // The sale is the member's: a card that is gone writes nothing, rather than a record for
    // nobody.
    if (!m) return ended(Outcome::NoMember);
    const auto goods = goodsLookup(d, s.order.lines);
    if (goods.failed()) return goods.failure();
    sold.plan = sale::plan(s.order, stateOf(*m), *goods);
    const sale::Plan& p = sold.plan;
    if (!p.refusal.isEmpty()) return ended(Outcome::Refused);
    const sale::MemberMoney& after = p.settled.after;
    // Both are checked because they go to different rows: P to the record, the new sum to the
    // member. With 2,147,483,600 points before, a sale of 100 fits by itself, but the sum passes
    // 2,147,483,647.
    if (!fits(p.settled.P) || !fits(after.scr)) return ended(Outcome::PointsOverflow);
    // `w` carries the first failure through the next steps: each runs only if the one before
    // succeeded, and one test after them reports it.
    db::Done w = memberstore::writeSale(d, s.userid, after.scr, after.bal, after.yushu, s.now);
    // The accumulated consumption grows with the sale in the same commit, rounded to the cent as
    // the consumption panel sums it, so showing the member afterwards finds it current.
    if (w && s.order.R != 0)
        w = d.exec(QStringLiteral(
                       "UPDATE mber SET allcon = round(COALESCE(allcon, 0) + ?, 2) WHERE id = ?"),
                   s.order.R, s.userid);
    if (w)
        w = d.exec(QStringLiteral("INSERT INTO con (userid, contp, xiaofei, conscr, ps, "
                                  "createtime, theadmin, czkzf) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   s.userid, storedKind(s.contp), s.order.R, p.settled.P, s.ps,
                   db::toText(s.createtime), s.admin, p.pay.fromCard);
    if (!w) return w.failure();
    // Must be read before the goods lines go in, as their inserts would replace the last id.
    sold.conid = d.lastInsertId();
    const QString now = db::toText(s.now);
    // The purchase price is copied from the goods row at the time of sale, so a later price change
    // leaves this line alone; 0 stands in when the goods or the price is missing. That subquery is
    // why the goods id is bound twice.
    db::Query line = d.prepare(QStringLiteral(
        "INSERT INTO xiangxi (conid, spid, danjia, shuliang, heji, jhj, theadmin, createtime) "
        "VALUES (?, ?, ?, ?, ?, COALESCE((SELECT jhdj FROM sptb WHERE id = ?), 0), ?, ?)"));
    for (const sale::Line& l : s.order.lines) {
        line.reset();
        line.bind(sold.conid).bind(l.id).bind(l.unit).bind(l.qty).bind(l.total).bind(l.id);
        if (const db::Done x = line.bind(s.admin).bind(now).exec(); !x) return x.failure();
    }
    // The stock is lowered relative to its current value, so two lines of the same goods both
    // count: 10 in stock with lines of 3 and 2 leaves 5.
    db::Query stock = d.prepare(QStringLiteral("UPDATE sptb SET kc = kc - ? WHERE id = ?"));
    for (const sale::Line& l : s.order.lines) {
        stock.reset();
        if (const db::Done x = stock.bind(l.qty).bind(l.id).exec(); !x) return x.failure();
    }
    // A referrer who is no longer a member earns nothing.
    if (!p.referrer.isEmpty() && p.referrerGain != 0) {
        const auto c = memberstore::addPoints(d, p.referrer, p.referrerGain);
        if (c.failed()) return c.failure();
        // By now the sale's own rows are written; returning an outcome other than Done keeps
        // commitSale() from committing them.
        if (c->credit == memberstore::Credit::Overflow) return ended(Outcome::PointsOverflow);
    }
    w = receipt::rememberPrintChoice(d, QStringLiteral("conprint"), s.print);
    if (!w) return w.failure();
    return ended(Outcome::Done);
}

}  // namespace

db::Result<Sold> commitSale(db::Database& d, const Sale& s) {
    db::Transaction t(d);
    if (!t.begun()) return t.begun().failure();
    const db::Result<Sold> sold = write(d, s);
    if (sold.failed() || sold->outcome != Outcome::Done) return sold;
    // A failed commit is reported as a failure, although write() had already answered Done.
    if (const db::Done c = t.commit(); !c) return c.failure();
    return sold;
}

}  // namespace salestore
