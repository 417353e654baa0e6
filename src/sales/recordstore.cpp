#include "sales/recordstore.h"

#include "members/memberstore.h"
#include "platform/db.h"
#include "platform/reportrows.h"
#include "sales/refund.h"

namespace recordstore {

namespace {

// The records of the filter, newest first; with a cursor, those after its last record only, at
// most `limit` (-1: all). The time index gives the order, so a page reads its own rows only.
db::Query select(db::Database& d, const Filter& f, const Cursor* after = nullptr, int limit = -1) {
    // After the last record read, its time is the upper bound: one bound, so the index range
    // starts there.
    QString sql = QStringLiteral(
        "SELECT conid, userid, contp, xiaofei, conscr, createtime, theadmin, ps FROM con "
        "WHERE createtime >= ? AND createtime <= ?");
    if (f.contp) sql += QStringLiteral(" AND contp = ?");
    if (!f.userid.isEmpty()) sql += QStringLiteral(" AND userid = ?");
    if (after) sql += QStringLiteral(" AND (createtime < ? OR conid < ?)");
    sql += QStringLiteral(" ORDER BY createtime DESC, conid DESC LIMIT ?");
    db::Query q = d.prepare(sql);
    // Whole days: the lower bound is the day before the start date, so that day is listed too.
    q.bind(f.start.addDays(-1));
    if (after)
        q.bind(after->createtime);
    else
        q.bind(f.end.addDays(1));
    if (f.contp) q.bind(storedKind(*f.contp));
    if (!f.userid.isEmpty()) q.bind(f.userid);
    if (after) q.bind(after->createtime).bind(after->conid);
    q.bind(limit);
    return q;
}

}  // namespace

db::Read<int> nextFound(db::Database& d, Cursor& c, int limit, QueryRows& rows) {
    db::Query q = select(d, c.filter, c.started ? &c : nullptr, limit);
    int n = 0;
    for (; q.next(); ++n) {
        rows.add(q);
        c.conid = q.int64At(0);
        c.createtime = q.textAt(5);
    }
    if (!q.ok()) return q.failure();
    if (n > 0) c.started = true;
    return n;
}

namespace {

struct Stored {
    QString userid;
    sale::RecordTaken taken;
};

db::Read<Stored> readRecord(db::Database& d, qint64 conid) {
    db::Query q = d.select(
        QStringLiteral("SELECT userid, contp, xiaofei, conscr, czkzf FROM con WHERE conid = ?"),
        conid);
    if (!q.next()) return db::noRow<Stored>(q);
    Stored s;
    s.userid = q.textAt(0);
    s.taken.contp = kindOf(q.int64At(1));
    s.taken.xiaofei = q.doubleAt(2);
    s.taken.conscr = q.int64At(3);
    s.taken.czkzf = q.doubleAt(4);
    return s;
}

db::Result<Deletion> write(db::Database& d, qint64 conid) {
    const db::Read<Stored> rec = readRecord(d, conid);
    if (rec.failed()) return rec.failure();
    Deletion done;
    if (!rec) {
        done.outcome = Deleted::NoRecord;
        return done;
    }
    const db::Read<Member> m = memberstore::load(d, rec->userid);
    if (m.failed()) return m.failure();
    db::Done w;
    if (m) {
        const sale::RefundPlan plan =
            sale::planRefund(rec->taken, sale::Holding{m->scr, m->bal, m->cishu});
        if (!plan.refusal.isEmpty()) {
            done.outcome = Deleted::Refused;
            done.refusal = plan.refusal;
            return done;
        }
        const sale::GivenBack& a = plan.after;
        w = memberstore::giveBack(d, m->id, a.scr, a.bal, a.cishu);
        done.member = m->id;
        done.after = a;
    }
    if (w) w = d.exec(QStringLiteral("DELETE FROM con WHERE conid = ?"), conid);
    if (w) w = d.exec(QStringLiteral("DELETE FROM xiangxi WHERE conid = ?"), conid);
    if (!w) return w.failure();
    return done;
}

}  // namespace

db::Result<Deletion> remove(db::Database& d, qint64 conid) {
    db::Transaction t(d);
    // Without the transaction each write would stand alone.
    if (!t.begun()) return t.begun().failure();
    const db::Result<Deletion> out = write(d, conid);
    if (out.failed() || out->outcome != Deleted::Done) return out;
    if (const db::Done c = t.commit(); !c) return c.failure();
    return out;
}

db::Done correct(db::Database& d, qint64 conid, double conamt, double discamt) {
    return d.exec(QStringLiteral("UPDATE con SET conamt = ?, discamt = ? WHERE conid = ?"), conamt,
                  discamt, conid);
}

}  // namespace recordstore
