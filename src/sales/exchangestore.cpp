#include "sales/exchangestore.h"

#include <map>

#include "platform/db.h"

namespace exchangestore {

bool findGifts(db::Database& d, const QString& text, std::vector<Gift>* gifts) {
    const QString pattern = db::containsPattern(text);
    db::Query q = d.select(QStringLiteral("SELECT id, gdname, ndscr, kc FROM exgd "
                                          "WHERE id LIKE ? ESCAPE '\\' OR gdname LIKE ? ESCAPE "
                                          "'\\' ORDER BY rowid"),
                           pattern, pattern);
    gifts->clear();
    while (q.next()) gifts->push_back({q.textAt(0), q.textAt(1), q.int64At(2), q.int64At(3)});
    return q.ok();
}

namespace {

Outcome write(db::Database& d, const Exchange& x, exchange::Plan* plan, QString* message) {
    qint64 scr = 0;
    {
        db::Query q = d.select(QStringLiteral("SELECT scr FROM mber WHERE id = ?"), x.userid);
        if (!q.next()) return q.ok() ? Outcome::NoMember : Outcome::Failed;
        scr = q.int64At(0);
    }
    std::map<QString, qint64> stock;
    db::Query gift = d.prepare(QStringLiteral("SELECT kc FROM exgd WHERE id = ?"));
    for (const exchange::Line& l : x.lines) {
        gift.reset();
        gift.bind(l.id);
        if (gift.next())
            stock[l.id] = gift.int64At(0);
        else if (!gift.ok())
            return Outcome::Failed;
    }
    const exchange::Verdict v =
        exchange::plan(x.lines, scr, [&](const QString& id) -> std::optional<qint64> {
            const auto it = stock.find(id);
            if (it == stock.end()) return std::nullopt;
            return it->second;
        });
    if (!v.plan) {
        *message = v.refusal;
        return Outcome::Refused;
    }
    if (!d.exec(QStringLiteral("UPDATE mber SET scr = ? WHERE id = ?"), v.plan->scr, x.userid))
        return Outcome::Failed;
    db::Query kc = d.prepare(QStringLiteral("UPDATE exgd SET kc = ? WHERE id = ?"));
    for (const exchange::StockAfter& s : v.plan->stock) {
        kc.reset();
        if (!kc.bind(s.kc).bind(s.id).exec()) return Outcome::Failed;
    }
    const QString now = db::toText(x.now);
    db::Query rec = d.prepare(
        QStringLiteral("INSERT INTO extb (exuserid, exgd, shuliang, exscr, extime, theadmin) "
                       "VALUES (?, ?, ?, ?, ?, ?)"));
    for (const exchange::Line& l : x.lines) {
        rec.reset();
        rec.bind(x.userid).bind(l.name).bind(l.qty).bind(l.points()).bind(now).bind(x.admin);
        if (!rec.exec()) return Outcome::Failed;
    }
    *plan = *v.plan;
    return Outcome::Done;
}

}  // namespace

Outcome commitExchange(db::Database& d, const Exchange& x, exchange::Plan* plan, QString* message) {
    db::Transaction t(d);
    Outcome o = t.ok() ? write(d, x, plan, message) : Outcome::Failed;
    if (o == Outcome::Done && !t.commit()) o = Outcome::Failed;
    if (o == Outcome::Failed) *message = d.lastError();
    return o;
}

}  // namespace exchangestore
