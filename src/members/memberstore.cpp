/*
 * Reads and writes the cards in table mber, and the rows of table con that belong to a card when
 * it is deleted or re-numbered. Single cards and list rows both go through readMember, which takes
 * columns by position and so depends on the order of the two column lists. Operations made of
 * several writes open a transaction and commit as their last step, so every early return leaves
 * without a commit. The short writers store finished figures that the caller has worked out, while
 * addPoints adds to the stored one.
 */
#include "members/memberstore.h"

#include <limits>

#include "core/sysinfo.h"
#include "platform/db.h"
#include "platform/numbers.h"
#include "platform/reportrows.h"

namespace memberstore {

namespace {

// The columns of the member list, then the rest of what the dialog edits, in the order
// readMember() takes them. The list reads only the first ones: every text read costs at 100,000
// rows.
const char* const kListColumns =
    "id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, guoqi, createtime, sex, bday, tel, "
    "addr, email, dwzy, zjlx, zjhm, ps";
// The first 20 names must match kListColumns in order, since readMember uses the same positions
// for both. A new column means changing the lists, the counts and the indexes together.
const char* const kColumns =
    "id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, guoqi, createtime, sex, bday, tel, "
    "addr, email, dwzy, zjlx, zjhm, ps, autoup, yushu, theadmin, jieshaoren, pwd, photo, allcon";
// Also the index of the rowid that listPage selects after the list columns, where nextListed picks
// it up.
constexpr int kListColumnCount = 20;
constexpr int kColumnCount = 27;

// From a query or from a row the member list kept packed.
template <typename Row>
void readMember(const Row& q, Member& m) {
    m.id = q.textAt(0);
    m.tp = kindOf(q.int64At(1));
    m.name = q.textAt(2);
    m.scr = q.int64At(3);
    // NULL and 0 are kept apart here, and updateMember relies on it: a balance that went from NULL
    // to 0 counts as a change.
    m.bal = q.isNullAt(4) ? std::nullopt : std::optional<double>(q.doubleAt(4));
    m.cishu = q.isNullAt(5) ? std::nullopt : std::optional<qint64>(q.int64At(5));
    m.fangshi = q.isNullAt(6) ? std::nullopt : std::optional<QString>(q.textAt(6));
    m.state = q.int64At(7) != 0;
    m.chguoqi = q.int64At(8) != 0;
    m.guoqi = q.isNullAt(9) ? QDate() : stampDate(q.textAt(9));
    m.createtime = q.textAt(10);
    m.sex = q.isNullAt(11) ? -1 : static_cast<int>(q.int64At(11));
    m.bday = q.isNullAt(12) ? QDate() : stampDate(q.textAt(12));
    m.tel = q.textAt(13);
    m.addr = q.textAt(14);
    m.email = q.textAt(15);
    m.dwzy = q.textAt(16);
    m.zjlx = q.textAt(17);
    m.zjhm = q.textAt(18);
    m.ps = q.textAt(19);
    // A list row has fewer than 27 columns, so the fields below keep the defaults of Member. Such
    // a Member does not carry the card's real password, photo or referrer and must not be saved
    // back.
    if (q.columnCount() < kColumnCount) return;  // a row of the list
    m.autoup = q.int64At(20) != 0;
    m.yushu = q.doubleAt(21);
    m.theadmin = q.textAt(22);
    m.jieshaoren = q.textAt(23);
    m.pwd = q.textAt(24);
    m.photo = q.textAt(25);
    m.allcon = q.doubleAt(26);
}

// An invalid date becomes empty text, which bindNullable stores as NULL and readMember reads back
// as an invalid date.
QString dateText(const QDate& d) {
    return d.isValid() ? db::toText(d) : QString();
}

void bindNullable(db::Query& q, const QString& text) {
    if (text.isEmpty())
        q.bindNull();
    else
        q.bind(text);
}

}  // namespace

db::Read<Member> load(db::Database& d, const QString& id) {
    db::Query q = d.select(
        QStringLiteral("SELECT %1 FROM mber WHERE id = ?").arg(QLatin1String(kColumns)), id);
    // The result keeps a failed query apart from a missing card; updateMember tests failed() first
    // and then whether there is a value.
    if (!q.next()) return db::noRow<Member>(q);
    Member m;
    readMember(q, m);
    return m;
}

namespace {
// One text column of a card.
db::Read<QString> column(db::Database& d, const char* sql, const QString& id) {
    // The statement passed in must select one text column and take the card number as its only
    // parameter.
    db::Query q = d.select(QString::fromLatin1(sql), id);
    if (!q.next()) return db::noRow<QString>(q);
    return q.textAt(0);
}
}  // namespace

db::Read<bool> exists(db::Database& d, const QString& id) {
    return db::anyRow(d.select(QStringLiteral("SELECT 1 FROM mber WHERE id = ?"), id));
}

// The day is captured by value, so every row of one list is judged against the same date, even if
// the list stays open past midnight.
std::unique_ptr<QueryRows> newListRows(const QDate& today) {
    auto rows = std::make_unique<QueryRows>([today](const PackedRow& r) {
        Member m;
        readMember(r, m);
        return memberRow(m, today);
    });
    // memberRow puts the id first and unchanged, so list column 0 can be taken straight from query
    // column 0.
    rows->setVerbatim(ColId, 0);
    return rows;
}

namespace {

// A page of the member list: its condition after the last row read, in the list's order. The
// ranking's order is that of its index read backwards, so a page reads its own rows only.
db::Query listPage(db::Database& d, const ListCursor& c, int limit) {
    using K = MemberQuery::Kind;
    QString where;
    QString order;
    switch (c.query.kind) {
        // AND binds tighter than OR, so without the parentheses the rowid condition added below
        // would limit only the name match, and id matches from earlier pages would come back.
        case K::Search:
            where = QStringLiteral("(id LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\')");
            if (c.started) where += QStringLiteral(" AND rowid > ?");
            order = QStringLiteral("rowid");
            break;
        // Ties are split by rowid. After a row with 50 points and rowid 7, a row with 50 points
        // and rowid 5 follows, while one with rowid 9 was already read. Without scr <= ?, rows
        // with more points but a lower rowid would appear again.
        case K::ByPoints:
            where = c.started ? QStringLiteral("scr <= ? AND (scr < ? OR rowid < ?)")
                              : QStringLiteral("1");
            order = QStringLiteral("scr DESC, rowid DESC");
            break;
        case K::ByBalance:
            // Cards without a balance form a second stage ordered by rowid alone, because a
            // comparison with NULL is never true and bal <= ? would not find them.
            if (c.unvalued) {
                where = QStringLiteral("tp = 1 AND bal IS NULL AND rowid < ?");
                order = QStringLiteral("rowid DESC");
            } else {
                where = c.started ? QStringLiteral(
                                        "tp = 1 AND bal IS NOT NULL AND bal <= ? AND "
                                        "(bal < ? OR rowid < ?)")
                                  : QStringLiteral("tp = 1 AND bal IS NOT NULL");
                order = QStringLiteral("bal DESC, rowid DESC");
            }
            break;
    }
    db::Query q =
        d.prepare(QStringLiteral("SELECT %1, rowid FROM mber WHERE %2 ORDER BY %3 LIMIT ?")
                      .arg(QLatin1String(kListColumns), where, order));
    // The values must be bound in the order of the question marks chosen in the first switch, with
    // the limit last. In the rankings the value goes in twice, once for <= and once for <.
    switch (c.query.kind) {
        case K::Search: {
            const QString pattern = db::containsPattern(c.query.text);
            q.bind(pattern).bind(pattern);
            if (c.started) q.bind(c.rowid);
            break;
        }
        case K::ByPoints:
            if (c.started) q.bind(c.value).bind(c.value).bind(c.rowid);
            break;
        case K::ByBalance:
            if (c.unvalued)
                q.bind(c.rowid);
            else if (c.started)
                q.bind(c.value).bind(c.value).bind(c.rowid);
            break;
    }
    q.bind(limit);
    return q;
}

}  // namespace

// Adds up to limit rows and moves the cursor past them, so the next call goes on from there. A
// result below limit means the list has ended. On a failure, rows read before it stay in rows.
db::Read<int> nextListed(db::Database& d, ListCursor& c, int limit, QueryRows& rows) {
    int n = 0;
    while (n < limit) {
        // Only the remainder is asked for: with a limit of 100 and 30 cards with a balance left,
        // the second round asks for 70 without one.
        db::Query q = listPage(d, c, limit - n);
        int read = 0;
        for (; q.next(); ++read) {
            rows.add(q);
            c.rowid = q.int64At(kListColumnCount);
            // Points and balances compare as numbers; a double holds either exactly.
            c.value = q.doubleAt(c.query.kind == MemberQuery::Kind::ByPoints ? 3 : 4);
        }
        if (!q.ok()) return q.failure();
        n += read;
        // An empty page leaves started unset, so a later call uses the first-page condition again
        // instead of comparing with a position that was never read.
        if (read > 0) c.started = true;
        // The balance ranking goes on with the cards that have no balance, from the last one.
        if (n < limit && c.query.kind == MemberQuery::Kind::ByBalance && !c.unvalued) {
            c.unvalued = true;
            // The condition is rowid < ?, so the largest value makes the second stage begin at the
            // newest rowid. Setting unvalued first keeps this switch from happening twice.
            c.rowid = std::numeric_limits<qint64>::max();
            continue;
        }
        break;
    }
    return n;
}

db::Read<std::vector<Found>> findMembers(db::Database& d, const QString& text, int limit) {
    const QString pattern = db::containsPattern(text);
    db::Query q =
        d.select(QStringLiteral("SELECT id, name, scr, tp FROM mber "
                                "WHERE id LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\' LIMIT ?"),
                 pattern, pattern, limit);
    std::vector<Found> out;
    while (q.next()) out.push_back({q.textAt(0), q.textAt(1), q.int64At(2), kindOf(q.int64At(3))});
    // next() also returns false on an error, so ok() tells the end of the rows from a failure, and
    // a partial list is not returned as a full one.
    if (!q.ok()) return q.failure();
    return out;
}

db::Read<QString> cardPassword(db::Database& d, const QString& id) {
    return column(d, "SELECT pwd FROM mber WHERE id = ?", id);
}

db::Done upgradeCardPassword(db::Database& d, const QString& id, const QString& was,
                             const QString& hash) {
    // The old hash is part of the condition: if the password has changed since `was` was read, no
    // row matches and the newer password stays.
    return d.exec(QStringLiteral("UPDATE mber SET pwd = ? WHERE id = ? AND pwd = ?"), hash, id,
                  was);
}

db::Read<QString> remark(db::Database& d, const QString& id) {
    return column(d, "SELECT ps FROM mber WHERE id = ?", id);
}

db::Done setRemark(db::Database& d, const QString& id, const QString& ps) {
    return d.exec(QStringLiteral("UPDATE mber SET ps = ? WHERE id = ?"), ps, id);
}

db::Result<Added> addMember(db::Database& d, const Member& m, const std::optional<Reward>& reward,
                            const QString& schemeName) {
    db::Transaction t(d);
    if (!t.begun()) return t.begun().failure();  // without it each write would stand alone
    // yushu is a literal 0 in the statement, so there is one bind fewer than there are columns,
    // and m.yushu is ignored.
    db::Query ins = d.prepare(QStringLiteral(
        "INSERT INTO mber (id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, guoqi, autoup, "
        "yushu, createtime, theadmin, jieshaoren, pwd, photo, sex, bday, tel, addr, email, dwzy, "
        "zjlx, zjhm, ps) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?)"));
    ins.bind(m.id).bind(storedKind(m.tp)).bind(m.name).bind(m.scr);
    // A balance is stored only for a stored-value card and uses only for a count card; any other
    // kind gets NULL whatever m holds.
    if (m.tp == CardKind::Czk && m.bal)
        ins.bind(*m.bal);
    else
        ins.bindNull();
    if (m.tp == CardKind::Jck && m.cishu)
        ins.bind(*m.cishu);
    else
        ins.bindNull();
    if (m.fangshi)
        ins.bind(*m.fangshi);
    else
        ins.bindNull();
    ins.bind(m.state).bind(m.chguoqi);
    bindNullable(ins, dateText(m.guoqi));
    ins.bind(m.autoup).bind(m.createtime).bind(m.theadmin).bind(m.jieshaoren).bind(m.pwd);
    bindNullable(ins, m.photo);
    ins.bind(m.sex);
    bindNullable(ins, dateText(m.bday));
    ins.bind(m.tel).bind(m.addr).bind(m.email).bind(m.dwzy);
    ins.bind(m.zjlx).bind(m.zjhm).bind(m.ps);
    if (const db::Done w = ins.exec(); !w) return w.failure();

    Added added;
    if (reward) {
        // The reward is part of the same transaction as the insert. If it would overflow the
        // referrer's points, the return comes before the commit and the new card is not kept
        // either. A referrer that does not exist does not stop the card: it is added and
        // referrerScr stays empty.
        const auto c = addPoints(d, reward->id, reward->gain);
        if (c.failed()) return c.failure();
        if (c->credit == Credit::Overflow) return Added{true, {}};
        if (c->credit == Credit::Done) added.referrerScr = c->after;
    }

    // A missing settings row is skipped.
    auto remember = [&](const char* key, const QString& value) -> db::Done {
        const auto w = sysinfo::update(d, QString::fromLatin1(key), value);
        if (w.failed()) return w.failure();
        return {};
    };
    // The kind and scheme just used are stored as settings. Each step runs only if the one before
    // succeeded, and a points card leaves both scheme settings as they were.
    db::Done w = remember("deftp", QString::number(storedKind(m.tp)));
    if (w && m.tp == CardKind::Czk) w = remember("czkfs", schemeName);
    if (w && m.tp == CardKind::Jck) w = remember("jckfs", schemeName);
    if (w) w = t.commit();
    if (!w) return w.failure();
    return added;
}

db::Result<Updated> updateMember(db::Database& d, const Member& m, bool keepPwd, const Held& held) {
    db::Transaction t(d);
    if (!t.begun()) return t.begun().failure();
    const auto now = load(d, m.id);
    if (now.failed()) return now.failure();
    if (!now) return Updated::NoMember;
    // held has the figures the edit started from. If held.scr is 100 and a sale has since made it
    // 120, saving would wipe out the sale, so Changed is returned and nothing is written. The row
    // is read inside the transaction, so the comparison and the update belong together.
    if (now->scr != held.scr || now->bal != held.bal || now->cishu != held.cishu)
        return Updated::Changed;
    QString sql = QStringLiteral(
        "UPDATE mber SET scr = ?, chguoqi = ?, guoqi = ?, state = ?, autoup = ?, jieshaoren = ?, "
        "name = ?, addr = ?, tel = ?, sex = ?, bday = ?, ps = ?, theadmin = ?, email = ?, "
        "dwzy = ?, zjlx = ?, zjhm = ?");
    // A column left out of the statement keeps its stored value: no scheme, an empty photo or
    // keepPwd means unchanged, not cleared. tp is not written at all, so m.tp must be the kind the
    // card already has.
    if (m.fangshi) sql += QStringLiteral(", fangshi = ?");
    if (m.tp == CardKind::Czk) sql += QStringLiteral(", bal = ?");
    if (m.tp == CardKind::Jck) sql += QStringLiteral(", cishu = ?");
    if (!m.photo.isEmpty()) sql += QStringLiteral(", photo = ?");
    if (!keepPwd) sql += QStringLiteral(", pwd = ?");
    sql += QStringLiteral(" WHERE id = ?");
    db::Query q = d.prepare(sql);
    q.bind(m.scr).bind(m.chguoqi);
    bindNullable(q, dateText(m.guoqi));
    q.bind(m.state).bind(m.autoup).bind(m.jieshaoren).bind(m.name).bind(m.addr).bind(m.tel);
    q.bind(m.sex);
    bindNullable(q, dateText(m.bday));
    q.bind(m.ps).bind(m.theadmin).bind(m.email).bind(m.dwzy).bind(m.zjlx).bind(m.zjhm);
    // These binds repeat the conditions above in the same order; a condition changed in one place
    // only would shift every later value into the wrong column.
    if (m.fangshi) q.bind(*m.fangshi);
    // An empty balance or use count is saved as 0, so after an edit the column is no longer NULL.
    if (m.tp == CardKind::Czk) q.bind(m.bal.value_or(0));
    if (m.tp == CardKind::Jck) q.bind(m.cishu.value_or(0));
    if (!m.photo.isEmpty()) q.bind(m.photo);
    if (!keepPwd) q.bind(m.pwd);
    q.bind(m.id);
    db::Done w = q.exec();
    if (w) w = t.commit();
    if (!w) return w.failure();
    return Updated::Done;
}

db::Result<bool> deleteMember(db::Database& d, const QString& id) {
    db::Transaction t(d);
    if (!t.begun()) return t.begun().failure();  // without it each write would stand alone
    db::Done w = d.exec(QStringLiteral("DELETE FROM mber WHERE id = ?"), id);
    if (!w) return w.failure();
    // The count is read before the next statement runs, because it speaks of the latest one.
    if (d.changes() == 0) return false;  // no such card: nothing else is touched
    w = d.exec(QStringLiteral("DELETE FROM con WHERE userid = ?"), id);
    if (w) w = t.commit();
    if (!w) return w.failure();
    return true;
}

db::Read<bool> numberTaken(db::Database& d, const QString& oldId, const QString& newId) {
    // Excluding oldId lets a card keep its own number: changing 0012 to 0012 is not taken, while a
    // number held by another card is.
    return db::anyRow(
        d.select(QStringLiteral("SELECT 1 FROM mber WHERE id = ? AND id <> ?"), newId, oldId));
}

// Moves the card and its rows in con together, so they stay linked. It does not test whether newId
// is in use; numberTaken answers that beforehand.
db::Done renumber(db::Database& d, const QString& oldId, const QString& newId) {
    db::Transaction t(d);
    if (!t.begun()) return t.begun();  // without it each write would stand alone
    db::Done w = d.exec(QStringLiteral("UPDATE mber SET id = ? WHERE id = ?"), newId, oldId);
    if (w) w = d.exec(QStringLiteral("UPDATE con SET userid = ? WHERE userid = ?"), newId, oldId);
    if (w) w = t.commit();
    return w;
}

// Replaces the stored total and adds nothing to it, so the caller passes the full sum.
db::Done setAllcon(db::Database& d, const QString& id, double total) {
    return d.exec(QStringLiteral("UPDATE mber SET allcon = ? WHERE id = ?"), total, id);
}

db::Done writeSale(db::Database& d, const QString& id, qint64 scr, double bal, double yushu,
                   const QDateTime& lastcon) {
    return d.exec(
        QStringLiteral("UPDATE mber SET scr = ?, bal = ?, yushu = ?, lastcon = ? WHERE id = ?"),
        scr, bal, yushu, db::toText(lastcon), id);
}

db::Result<Credited> addPoints(db::Database& d, const QString& id, qint64 gain) {
    std::optional<qint64> scr;
    {
        // The inner block ends the query before the UPDATE below touches the same row.
        db::Query q = d.select(QStringLiteral("SELECT scr FROM mber WHERE id = ?"), id);
        if (q.next()) scr = q.int64At(0);
        if (!q.ok()) return q.failure();
    }
    if (!scr) return Credited{Credit::NoMember};
    // The sum is formed in 64 bits, so a result too large for the 32-bit column is noticed here
    // before anything is written.
    if (!num::fit32(*scr + gain)) return Credited{Credit::Overflow};
    const db::Done w =
        d.exec(QStringLiteral("UPDATE mber SET scr = scr + ? WHERE id = ?"), gain, id);
    if (!w) return w.failure();
    return Credited{Credit::Done, *scr + gain};
}

db::Done writeBalance(db::Database& d, const QString& id, double bal, qint64 scr) {
    return d.exec(QStringLiteral("UPDATE mber SET bal = ?, scr = ? WHERE id = ?"), bal, scr, id);
}

// Writes uses and points together and leaves lastcon alone; writeUse below does the reverse,
// setting lastcon and leaving the points.
db::Done writeUses(db::Database& d, const QString& id, qint64 cishu, qint64 scr) {
    return d.exec(QStringLiteral("UPDATE mber SET cishu = ?, scr = ? WHERE id = ?"), cishu, scr,
                  id);
}

db::Done writeUse(db::Database& d, const QString& id, qint64 cishu, const QDateTime& lastcon) {
    return d.exec(QStringLiteral("UPDATE mber SET cishu = ?, lastcon = ? WHERE id = ?"), cishu,
                  db::toText(lastcon), id);
}

// A balance of 12.5 is kept and NULL becomes 0, so the converted card ranks among those with a
// balance in the list. The use count stays in the row.
db::Done convertToCzk(db::Database& d, const QString& id, const QString& fangshi) {
    return d.exec(QStringLiteral("UPDATE mber SET tp = 1, fangshi = ?, bal = COALESCE(bal, 0) "
                                 "WHERE id = ?"),
                  fangshi, id);
}

// The points are always written, while an empty bal or cishu is bound as NULL and COALESCE then
// keeps the stored value. With bal empty and cishu 9, the balance stays and the uses become 9.
db::Done giveBack(db::Database& d, const QString& id, qint64 scr, std::optional<double> bal,
                  std::optional<qint64> cishu) {
    db::Query q =
        d.prepare(QStringLiteral("UPDATE mber SET scr = ?, bal = COALESCE(?, bal), cishu = "
                                 "COALESCE(?, cishu) WHERE id = ?"));
    q.bind(scr);
    if (bal)
        q.bind(*bal);
    else
        q.bindNull();
    if (cishu)
        q.bind(*cishu);
    else
        q.bindNull();
    return q.bind(id).exec();
}

}  // namespace memberstore
