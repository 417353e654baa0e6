/*
 * Holds the SQL for reminders and reads them page by page. listQuery() builds the statement for
 * one page, and nextListed() runs it, packs the rows and moves the cursor, so a caller repeats the
 * call with the same cursor until a page comes back short. The joined SELECT and listedAt() agree
 * by column position alone, with the id first; a new column must be added to both in step.
 */
#include "contact/reminderstore.h"

#include "contact/reminder.h"
#include "core/sysinfo.h"
#include "platform/db.h"
#include "platform/reportrows.h"

namespace reminderstore {

namespace {

const QString kTxKey = QStringLiteral("tx");

// The member columns come from the card of the same number, compared as card numbers are.
const QString kListed = QStringLiteral(
    "SELECT t.id AS id, t.mberid AS mberid, t.con AS con, t.fangshi AS fangshi, "
    "t.shijian AS shijian, t.zhuangtai AS zhuangtai, t.jieguo AS jieguo, t.theadmin AS theadmin, "
    "m.id AS mid, m.name AS name, m.bday AS bday, m.tel AS tel, m.email AS email, "
    "m.addr AS addr, m.ps AS ps "
    "FROM txtb t LEFT JOIN mber m ON m.id = t.mberid ");

// Columns are looked up by name, so the SELECT * in load() does not depend on the table's column
// order. The query must stand on a row.
Reminder readReminder(const db::Query& q) {
    Reminder r;
    r.id = q.toInt64("id");
    r.mberid = q.text("mberid");
    r.con = q.text("con");
    r.fangshi = static_cast<int>(q.toInt64("fangshi"));
    r.shijian = q.text("shijian");
    r.zhuangtai = q.toBool("zhuangtai");
    r.jieguo = q.text("jieguo");
    r.theadmin = q.text("theadmin");
    return r;
}

}  // namespace

namespace {

// The reminders of the list, newest first, after the cursor's last one, at most `limit`. The table
// is read backwards, so a page reads its own rows only.
db::Query listQuery(db::Database& d, const ListCursor& c, int limit) {
    const ListQuery& lq = c.query;
    // Seeking by id instead of an offset means that rows deleted between two pages make the next
    // one skip nothing. Both kinds of list end with these two placeholders.
    const QString page = QStringLiteral("AND t.id < ? ORDER BY t.id DESC LIMIT ?");
    db::Query q;
    if (lq.kind == ListQuery::Kind::Due) {
        const reminder::DueKeys k = reminder::dueKeys(lq.day);
        // The outer brackets matter: AND binds tighter than OR, so without them the cursor's bound
        // would apply to yearly reminders only. The values follow the placeholders, not the field
        // order of DueKeys. On a Wednesday the weekday is "2", which instr() finds in "024".
        q = d.select(kListed +
                         QStringLiteral("WHERE ((t.fangshi = 0 AND t.shijian = ?) "
                                        "OR (t.fangshi = 1 AND instr(t.shijian, ?) > 0) "
                                        "OR (t.fangshi = 2 AND t.shijian = ?) "
                                        "OR (t.fangshi = 3 AND t.shijian = ?)) ") +
                         page,
                     k.date, k.weekday, k.day, k.monthDay);
    } else {
        QString where = QStringLiteral("WHERE t.mberid LIKE ? ESCAPE '\\' ");
        if (lq.state != ListQuery::State::Any) where += QStringLiteral("AND t.zhuangtai = ? ");
        q = d.prepare(kListed + where + page);
        q.bind(db::containsPattern(lq.text));
        // Must repeat the condition that added the placeholder, or the id and limit below would
        // bind one place off.
        if (lq.state != ListQuery::State::Any) q.bind(lq.state == ListQuery::State::Contacted);
    }
    q.bind(c.id).bind(limit);
    return q;
}

}  // namespace

db::Read<int> nextListed(db::Database& d, ListCursor& c, int limit, QueryRows& rows) {
    db::Query q = listQuery(d, c, limit);
    int n = 0;
    for (; q.next(); ++n) {
        rows.add(q);
        // Moved with each row kept, so the cursor matches `rows` even when a later read fails.
        c.id = q.int64At(0);
    }
    // next() also ends the loop on an error; without this test a broken read would pass for the
    // end of the list.
    if (!q.ok()) return q.failure();
    return n;
}

db::Read<Reminder> load(db::Database& d, qint64 id) {
    db::Query q = d.select(QStringLiteral("SELECT * FROM txtb WHERE id = ?"), id);
    if (!q.next()) return db::noRow<Reminder>(q);
    return readReminder(q);
}

db::Done add(db::Database& d, const Reminder& r) {
    // State and result are fixed in the statement, so whatever `r` holds for them, or for its id,
    // is ignored.
    return d.exec(QStringLiteral("INSERT INTO txtb (mberid, con, fangshi, shijian, zhuangtai, "
                                 "jieguo, theadmin) VALUES (?, ?, ?, ?, 0, '', ?)"),
                  r.mberid, r.con, r.fangshi, r.shijian, r.theadmin);
}

db::Done update(db::Database& d, const Reminder& r) {
    return d.exec(QStringLiteral("UPDATE txtb SET con = ?, fangshi = ?, shijian = ?, "
                                 "zhuangtai = ?, jieguo = ? WHERE id = ?"),
                  r.con, r.fangshi, r.shijian, r.zhuangtai, r.jieguo, r.id);
}

db::Done remove(db::Database& d, qint64 id) {
    return d.exec(QStringLiteral("DELETE FROM txtb WHERE id = ?"), id);
}

db::Read<bool> showAtLogin(db::Database& d) {
    const auto v = sysinfo::read(d, kTxKey);
    // Tested first, so that a failed read is not taken for the setting being off.
    if (v.failed()) return v.failure();
    return v == QStringLiteral("yes");
}

db::Done setShowAtLogin(db::Database& d, bool on) {
    const auto w = sysinfo::update(d, kTxKey, sysinfo::flag(on));
    // Only a failure is passed on; success does not tell whether a row was changed.
    if (w.failed()) return w.failure();
    return {};
}

}  // namespace reminderstore
