/*
 * Searches gifts and records a confirmed exchange. findGifts is a plain read for the pick list.
 * commitExchange opens the transaction and leaves the work to write, which reads the member's
 * points and the stock, has exchange::plan decide, and only then updates mber and exgd and inserts
 * into extb. Points held and stock come from this read, while the points recorded per line come
 * from the lines passed in.
 */
#include "sales/exchangestore.h"

#include <map>

#include "platform/db.h"

namespace exchangestore {

db::Read<std::vector<Gift>> findGifts(db::Database& d, const QString& text) {
    const QString pattern = db::containsPattern(text);
    db::Query q = d.select(QStringLiteral("SELECT id, gdname, ndscr, kc FROM exgd "
                                          "WHERE id LIKE ? ESCAPE '\\' OR gdname LIKE ? ESCAPE "
                                          "'\\' ORDER BY rowid"),
                           pattern, pattern);
    std::vector<Gift> gifts;
    while (q.next()) gifts.push_back({q.textAt(0), q.textAt(1), q.int64At(2), q.int64At(3)});
    // next() also ends the loop when a read fails, so without this check a broken search would
    // look like a short or empty list.
    if (!q.ok()) return q.failure();
    return gifts;
}

namespace {

db::Result<Exchanged> write(db::Database& d, const Exchange& x) {
    Exchanged res;
    auto ended = [&](Outcome o) {
        res.outcome = o;
        return res;
    };
    qint64 scr = 0;
    {
        db::Query q = d.select(QStringLiteral("SELECT scr FROM mber WHERE id = ?"), x.userid);
        if (!q.next()) {
            if (!q.ok()) return q.failure();
            return ended(Outcome::NoMember);
        }
        scr = q.int64At(0);
    }
    std::map<QString, qint64> stock;
    db::Query gift = d.prepare(QStringLiteral("SELECT kc FROM exgd WHERE id = ?"));
    // A gift without a row gets no entry in stock, which the lookup below turns into nullopt
    // rather than a stock of 0.
    for (const exchange::Line& l : x.lines) {
        gift.reset();
        gift.bind(l.id);
        if (gift.next())
            stock[l.id] = gift.int64At(0);
        else if (!gift.ok())
            return gift.failure();
    }
    const exchange::Verdict v =
        exchange::plan(x.lines, scr, [&](const QString& id) -> std::optional<qint64> {
            const auto it = stock.find(id);
            if (it == stock.end()) return std::nullopt;
            return it->second;
        });
    if (!v.plan) {
        res.refusal = v.refusal;
        return ended(Outcome::Refused);
    }
    // scr and kc are set to finished values, not adjusted by a difference; that holds only while
    // the reads above and these writes share one transaction.
    const db::Done w =
        d.exec(QStringLiteral("UPDATE mber SET scr = ? WHERE id = ?"), v.plan->scr, x.userid);
    if (!w) return w.failure();
    db::Query kc = d.prepare(QStringLiteral("UPDATE exgd SET kc = ? WHERE id = ?"));
    for (const exchange::StockAfter& s : v.plan->stock) {
        kc.reset();
        if (const db::Done k = kc.bind(s.kc).bind(s.id).exec(); !k) return k.failure();
    }
    const QString now = db::toText(x.now);
    db::Query rec = d.prepare(
        QStringLiteral("INSERT INTO extb (exuserid, exgd, shuliang, exscr, extime, theadmin) "
                       "VALUES (?, ?, ?, ?, ?, ?)"));
    for (const exchange::Line& l : x.lines) {
        rec.reset();
        rec.bind(x.userid).bind(l.name).bind(l.qty).bind(l.points()).bind(now).bind(x.admin);
        if (const db::Done r = rec.exec(); !r) return r.failure();
    }
    res.plan = *v.plan;
    return ended(Outcome::Done);
}

}  // namespace

db::Result<Exchanged> commitExchange(db::Database& d, const Exchange& x) {
    db::Transaction t(d);
    if (!t.begun()) return t.begun().failure();
    const db::Result<Exchanged> done = write(d, x);
    // Refused and NoMember are results, not failures; they leave here without a commit, and write
    // has changed nothing by then.
    if (done.failed() || done->outcome != Outcome::Done) return done;
    if (const db::Done c = t.commit(); !c) return c.failure();
    return done;
}

}  // namespace exchangestore
