/*
 * Reads and writes the goods catalogue: categories in splb, goods in sptb and stock movements in
 * jttb. Each function takes the database, runs its statements with bound parameters and hands
 * failures back to the caller instead of showing them. Goods rows share one column list, which
 * readGoods decodes by position. The two functions that read a stock before writing it do both
 * inside one transaction.
 */
#include "settings/goodsstore.h"

#include "platform/db.h"
#include "settings/goodsrules.h"

namespace goodsstore {

namespace {

// The order is a contract with readGoods, which reads positions 0 to 8. A new column belongs at
// the end, and it moves the category name that goodsList reads at position 9.
const char* const kGoodsColumns =
    "sptb.id, sptb.name, sptb.danwei, sptb.xsdj, sptb.jhdj, sptb.kc, sptb.zdzk, sptb.lb, sptb.tsjf";

// By position: the goods list reads thousands of rows, and a lookup by name costs more than the
// row itself.
Goods readGoods(const db::Query& q) {
    Goods g;
    g.id = q.textAt(0);
    g.name = q.textAt(1);
    g.danwei = q.textAt(2);
    g.xsdj = q.doubleAt(3);
    g.jhdj = q.doubleAt(4);
    g.kc = q.doubleAt(5);
    g.zdzk = q.doubleAt(6);
    g.lb = q.textAt(7);
    g.tsjf = q.int64At(8);
    return g;
}

}  // namespace

db::Read<std::vector<Category>> categories(db::Database& d) {
    std::vector<Category> out;
    db::Query q = d.select(QStringLiteral("SELECT id, name FROM splb ORDER BY rowid"));
    while (q.next()) out.push_back({q.text("id"), q.text("name")});
    // The loop also ends when the read breaks off, so this test keeps a partial list from passing
    // as a complete one.
    if (!q.ok()) return q.failure();
    return out;
}

db::Read<QString> categoryName(db::Database& d, const QString& id) {
    db::Query q = d.select(QStringLiteral("SELECT name FROM splb WHERE id = ?"), id);
    if (!q.next()) return db::noRow<QString>(q);
    return q.text("name");
}

db::Read<bool> categoryInUse(db::Database& d, const QString& id) {
    // One matching item is enough to answer, so the search stops at the first.
    return db::anyRow(d.select(QStringLiteral("SELECT 1 FROM sptb WHERE lb = ? LIMIT 1"), id));
}

db::Done addCategory(db::Database& d, const Category& c) {
    return d.exec(QStringLiteral("INSERT INTO splb (id, name) VALUES (?, ?)"), c.id, c.name);
}

db::Done renameCategory(db::Database& d, const QString& id, const QString& name) {
    return d.exec(QStringLiteral("UPDATE splb SET name = ? WHERE id = ?"), name, id);
}

db::Done deleteCategory(db::Database& d, const QString& id) {
    return d.exec(QStringLiteral("DELETE FROM splb WHERE id = ?"), id);
}

// Lists goods together with their category name. The left join keeps items whose category no
// longer exists; their name column is then NULL.
db::Read<std::vector<ListedGoods>> goodsList(db::Database& d, const GoodsQuery& gq) {
    std::vector<ListedGoods> out;
    using K = GoodsQuery::Kind;
    // No query chosen means an empty list, not a failure.
    if (gq.kind == K::None) return out;
    QString sql = QStringLiteral(
                      "SELECT %1, splb.name AS lbname FROM sptb "
                      "LEFT JOIN splb ON splb.id = sptb.lb")
                      .arg(QLatin1String(kGoodsColumns));
    if (gq.kind == K::Category) sql += QStringLiteral(" WHERE sptb.lb = ?");
    if (gq.kind == K::Search)
        sql += QStringLiteral(" WHERE sptb.id LIKE ? ESCAPE '\\' OR sptb.name LIKE ? ESCAPE '\\'");
    // Comes after the optional WHERE, as SQL requires, and keeps the order stable between loads.
    sql += QStringLiteral(" ORDER BY sptb.rowid");
    db::Query q = d.prepare(sql);
    if (gq.kind == K::Category) q.bind(gq.value);
    if (gq.kind == K::Search) {
        // The text is matched anywhere in the id or the name. The pattern is bound twice, once for
        // each placeholder.
        const QString pattern = db::containsPattern(gq.value);
        q.bind(pattern).bind(pattern);
    }
    while (q.next()) out.push_back({readGoods(q), q.textAt(9)});
    if (!q.ok()) return q.failure();
    return out;
}

db::Read<Goods> goods(db::Database& d, const QString& id) {
    db::Query q = d.select(
        QStringLiteral("SELECT %1 FROM sptb WHERE id = ?").arg(QLatin1String(kGoodsColumns)), id);
    if (!q.next()) return db::noRow<Goods>(q);
    return readGoods(q);
}

db::Read<std::vector<Goods>> findGoods(db::Database& d, const QString& text, int limit) {
    std::vector<Goods> out;
    const QString pattern = db::containsPattern(text);
    db::Query q = d.select(QStringLiteral("SELECT %1 FROM sptb WHERE id LIKE ? ESCAPE '\\' OR "
                                          "name LIKE ? ESCAPE '\\' ORDER BY rowid LIMIT ?")
                               .arg(QLatin1String(kGoodsColumns)),
                           pattern, pattern, limit);
    while (q.next()) out.push_back(readGoods(q));
    if (!q.ok()) return q.failure();
    return out;
}

// Fetches the goods for many ids in chunks: 1200 ids take three statements, with 500, 500 and 200
// parameters. The rows do not follow the order of `ids`, and an unknown id simply yields no row,
// so callers must match by id. An empty list runs no statement.
db::Read<std::vector<Goods>> goodsOf(db::Database& d, const QStringList& ids) {
    std::vector<Goods> out;
    // The engine takes at most 999 parameters in one statement.
    constexpr int kChunk = 500;
    for (int from = 0; from < ids.size(); from += kChunk) {
        const QStringList part = ids.mid(from, kChunk);
        QStringList marks;
        // One placeholder for each id of this chunk, since the last chunk may be shorter. Only
        // question marks enter the SQL text; the ids are bound.
        for (int i = 0; i < part.size(); ++i) marks << QStringLiteral("?");
        db::Query q =
            d.prepare(QStringLiteral("SELECT %1 FROM sptb WHERE id IN (%2)")
                          .arg(QLatin1String(kGoodsColumns), marks.join(QLatin1Char(','))));
        for (const QString& id : part) q.bind(id);
        while (q.next()) out.push_back(readGoods(q));
        if (!q.ok()) return q.failure();
    }
    return out;
}

db::Read<bool> goodsExists(db::Database& d, const QString& id) {
    return db::anyRow(d.select(QStringLiteral("SELECT 1 FROM sptb WHERE id = ?"), id));
}

// A new item starts without special points: -1 is written whatever g.tsjf holds.
db::Done insertGoods(db::Database& d, const Goods& g) {
    return d.exec(
        QStringLiteral("INSERT INTO sptb (id, name, danwei, xsdj, jhdj, kc, zdzk, lb, tsjf) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, -1)"),
        g.id, g.name, g.danwei, g.xsdj, g.jhdj, g.kc, g.zdzk, g.lb);
}

// Saves an edited item. `heldKc` is the stock the editor started from, given when the stock is to
// be overwritten. If it was 10 and the row now holds 8, the result is Changed and nothing is
// written.
db::Result<Update> updateGoods(db::Database& d, const Goods& g, std::optional<double> heldKc) {
    db::Transaction t(d);
    if (!t.begun()) return t.begun().failure();
    double kc = 0;
    {
        // The braces end this query before the update and commit follow.
        db::Query q = d.select(QStringLiteral("SELECT kc FROM sptb WHERE id = ?"), g.id);
        if (!q.next()) {
            if (!q.ok()) return q.failure();
            return Update{Updated::NoGoods};
        }
        kc = q.toDouble("kc");
    }
    if (heldKc && kc != *heldKc) return Update{Updated::Changed};
    db::Done w;
    if (heldKc) {
        w = d.exec(
            QStringLiteral("UPDATE sptb SET name = ?, danwei = ?, xsdj = ?, jhdj = ?, kc = ?, "
                           "zdzk = ?, lb = ? WHERE id = ?"),
            g.name, g.danwei, g.xsdj, g.jhdj, g.kc, g.zdzk, g.lb, g.id);
        // Keeps the returned stock equal to what was just written; in the other branch it is the
        // value read above.
        kc = g.kc;
    } else {
        // Leaves the kc column out, so an edit that did not touch the stock cannot overwrite it.
        w = d.exec(QStringLiteral("UPDATE sptb SET name = ?, danwei = ?, xsdj = ?, jhdj = ?, "
                                  "zdzk = ?, lb = ? WHERE id = ?"),
                   g.name, g.danwei, g.xsdj, g.jhdj, g.zdzk, g.lb, g.id);
    }
    // Commits only if the update worked; either failure reaches the caller through the same test.
    if (w) w = t.commit();
    if (!w) return w.failure();
    return Update{Updated::Done, kc};
}

db::Done deleteGoods(db::Database& d, const QString& id) {
    return d.exec(QStringLiteral("DELETE FROM sptb WHERE id = ?"), id);
}

db::Done setSpecialPoints(db::Database& d, const QString& id, int tsjf) {
    return d.exec(QStringLiteral("UPDATE sptb SET tsjf = ? WHERE id = ?"), tsjf, id);
}

// Books a purchase or a return and gives back the new stock. With 10 in stock and a quantity of 3,
// a purchase yields 13 and a return 7.
db::Result<std::optional<double>> recordMovement(db::Database& d, const Movement& m) {
    db::Transaction t(d);
    if (!t.begun()) return t.begun().failure();
    double kc = 0;
    {
        db::Query q = d.select(QStringLiteral("SELECT kc FROM sptb WHERE id = ?"), m.spid);
        if (!q.next()) {
            if (!q.ok()) return q.failure();
            // An empty optional says the item does not exist, which the caller can tell apart from
            // a failed read.
            return std::optional<double>();
        }
        kc = goods::stockAfter(q.toDouble("kc"), m.qty, m.purchase);
    }
    db::Done w = d.exec(QStringLiteral("UPDATE sptb SET kc = ? WHERE id = ?"), kc, m.spid);
    // The movement row also records the resulting stock. It shares the transaction with the stock
    // update, so neither is committed without the other.
    if (w)
        w = d.exec(QStringLiteral("INSERT INTO jttb (spid, jt, jtnum, num, theadmin, ps, "
                                  "createtime) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   m.spid, m.purchase, m.qty, kc, m.admin, m.ps, db::toText(m.at));
    if (w) w = t.commit();
    if (!w) return w.failure();
    return std::optional<double>(kc);
}

}  // namespace goodsstore
