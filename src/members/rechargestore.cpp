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
Result commit(db::Database& d, const QString& id, PlanFn plan, WriteFn write) {
    Result res;
    auto failed = [&] {
        res.outcome = Outcome::Failed;
        return res;
    };
    auto refused = [&](Stop stop) {
        res.outcome = Outcome::Refused;
        res.plan.stop = stop;
        return res;
    };
    db::Transaction t(d);
    if (!t.ok()) return failed();
    const db::Read<Member> m = memberstore::load(d, id);
    if (m.failed()) return failed();
    if (!m) return refused(Stop::NoMember);
    res.referrer = m->jieshaoren;
    res.plan = plan(recharge::MemberAsRead{m->bal.value_or(0), m->cishu, m->scr, m->jieshaoren});
    if (res.plan.stop != Stop::None) return refused(res.plan.stop);
    if (!write(res.plan)) return failed();
    // A referrer who is no longer a member earns nothing.
    if (res.plan.toReferrer) {
        qint64 after = 0;
        switch (memberstore::addPoints(d, m->jieshaoren, res.plan.referrerGain, &after)) {
            case memberstore::Credit::Done:
                res.referrerScr = after;
                break;
            case memberstore::Credit::NoMember:
                break;
            case memberstore::Credit::Overflow:
                return refused(Stop::Points);
            case memberstore::Credit::Failed:
                return failed();
        }
    }
    if (!t.commit()) return failed();
    res.outcome = Outcome::Done;
    return res;
}

}  // namespace

Result commitCzk(db::Database& d, const CzkRecharge& r) {
    return commit(
        d, r.id, [&](const recharge::MemberAsRead& m) { return planCzk(m, r.hou, r.rules); },
        [&](const recharge::Plan& p) {
            return memberstore::writeBalance(d, r.id, p.bal, p.scr) &&
                   d.exec(QStringLiteral("INSERT INTO rectb (userid, qian, hou, createtime, "
                                         "theadmin) VALUES (?, ?, ?, ?, ?)"),
                          r.id, r.qian, r.hou, db::toText(r.now), r.admin) &&
                   receipt::rememberPrintChoice(d, QStringLiteral("czkprint"), r.print);
        });
}

Result commitJck(db::Database& d, const JckRecharge& r) {
    return commit(
        d, r.id,
        [&](const recharge::MemberAsRead& m) { return planJck(m, r.uses, r.yuan, r.rules); },
        [&](const recharge::Plan& p) {
            return memberstore::writeUses(d, r.id, p.cishu, p.scr) &&
                   d.exec(QStringLiteral("INSERT INTO jckcztb (userid, yuan, cishu, createtime, "
                                         "theadmin) VALUES (?, ?, ?, ?, ?)"),
                          r.id, r.yuan, r.uses, db::toText(r.now), r.admin) &&
                   receipt::rememberPrintChoice(d, QStringLiteral("jckprint"), r.print);
        });
}

Result convertToCzk(db::Database& d, const QString& id, const QString& fangshi) {
    Result res;
    bool found = false;
    if (!memberstore::convertToCzk(d, id, fangshi, &found)) return res;
    res.outcome = found ? Outcome::Done : Outcome::Refused;
    if (!found) res.plan.stop = Stop::NoMember;
    return res;
}

}  // namespace rechargestore
