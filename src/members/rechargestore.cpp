/*
 * Carries out a recharge, or a points card's conversion, in a single database transaction. The
 * three public functions hand the shared commit template two callables: one turns the member just
 * read into the new balance, uses and points, the other stores them. A refusal or a failed step
 * returns before t.commit(), and the Transaction destructor then rolls back what was already
 * written.
 */
#include "members/rechargestore.h"

#include "members/memberstore.h"
#include "members/receipt.h"
#include "platform/db.h"

namespace rechargestore {

namespace {

using recharge::Stop;

// The shared steps of both recharges around their own writes: the transaction, the member read
// inside it, the plan, the referrer and the commit.
template <typename PlanFn, typename WriteFn>
db::Result<Recharged> commit(db::Database& d, const QString& id, PlanFn plan, WriteFn write) {
    Recharged res;
    // A refusal is a successful Result with outcome Refused; only database errors come back as
    // failures.
    auto refused = [&](Stop stop) {
        res.outcome = Outcome::Refused;
        res.plan.stop = stop;
        return res;
    };
    // An outermost transaction begins IMMEDIATE: the write lock is held before the member is read,
    // so no other program can change the balance between the read and the write.
    db::Transaction t(d);
    if (!t.begun()) return t.begun().failure();
    const db::Read<Member> m = memberstore::load(d, id);
    if (m.failed()) return m.failure();
    if (!m) return refused(Stop::NoMember);
    res.referrer = m->jieshaoren;
    // A missing balance counts as 0, but missing uses stay empty, so a plan can tell them from 0.
    res.plan = plan(recharge::MemberAsRead{m->bal.value_or(0), m->cishu, m->scr, m->jieshaoren});
    if (res.plan.stop != Stop::None) return refused(res.plan.stop);
    if (const db::Done w = write(res.plan); !w) return w.failure();
    // A referrer who is no longer a member earns nothing.
    if (res.plan.toReferrer) {
        const auto c = memberstore::addPoints(d, m->jieshaoren, res.plan.referrerGain);
        if (c.failed()) return c.failure();
        // The member's row is already written here, so this refusal relies on the rollback to undo
        // it.
        if (c->credit == memberstore::Credit::Overflow) return refused(Stop::Points);
        if (c->credit == memberstore::Credit::Done) res.referrerScr = c->after;
    }
    if (const db::Done c = t.commit(); !c) return c.failure();
    res.outcome = Outcome::Done;
    return res;
}

}  // namespace

db::Result<Recharged> commitCzk(db::Database& d, const CzkRecharge& r) {
    return commit(
        d, r.id, [&](const recharge::MemberAsRead& m) { return planCzk(m, r.hou, r.rules); },
        [&](const recharge::Plan& p) {
            // The member gets the balance after, the record the amounts of this recharge: 50 on
            // the card, 100 paid and 110 credited store 160 there, and 100 and 110 in rectb.
            db::Done w = memberstore::writeBalance(d, r.id, p.bal, p.scr);
            if (w)
                w = d.exec(QStringLiteral("INSERT INTO rectb (userid, qian, hou, createtime, "
                                          "theadmin) VALUES (?, ?, ?, ?, ?)"),
                           r.id, r.qian, r.hou, db::toText(r.now), r.admin);
            if (w) w = receipt::rememberPrintChoice(d, QStringLiteral("czkprint"), r.print);
            return w;
        });
}

db::Result<Recharged> commitJck(db::Database& d, const JckRecharge& r) {
    return commit(
        d, r.id,
        [&](const recharge::MemberAsRead& m) { return planJck(m, r.uses, r.yuan, r.rules); },
        [&](const recharge::Plan& p) {
            db::Done w = memberstore::writeUses(d, r.id, p.cishu, p.scr);
            if (w)
                w = d.exec(QStringLiteral("INSERT INTO jckcztb (userid, yuan, cishu, createtime, "
                                          "theadmin) VALUES (?, ?, ?, ?, ?)"),
                           r.id, r.yuan, r.uses, db::toText(r.now), r.admin);
            if (w) w = receipt::rememberPrintChoice(d, QStringLiteral("jckprint"), r.print);
            return w;
        });
}

db::Result<Recharged> convertToCzk(db::Database& d, const QString& id, const QString& fangshi) {
    return commit(
        d, id,
        [](const recharge::MemberAsRead& m) {
            // The card keeps its points and its balance, a missing one as 0.
            recharge::Plan kept;
            // stop stays None and toReferrer false, so commit goes on to the write and credits no
            // referrer.
            kept.bal = m.bal;
            kept.scr = m.scr;
            return kept;
        },
        [&](const recharge::Plan&) { return memberstore::convertToCzk(d, id, fangshi); });
}

}  // namespace rechargestore
