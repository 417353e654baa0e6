/*
 * Takes uses off a count card and records the visit, both in one transaction. The returns before
 * the commit leave the card and the records as they were.
 */
#include "sales/countusestore.h"

#include "members/memberstore.h"
#include "platform/db.h"

namespace countusestore {

db::Result<Used> commitUse(db::Database& d, const Use& use) {
    Used res;
    db::Transaction t(d);
    if (!t.begun()) return t.begun().failure();
    const db::Read<Member> m = memberstore::load(d, use.id);
    if (m.failed()) return m.failure();
    if (!m) {
        res.outcome = Outcome::NoMember;
        return res;
    }
    res.refusal = countuse::check(static_cast<double>(use.uses), m->cishu.value_or(0));
    if (res.refusal != countuse::Refusal::None) {
        res.outcome = Outcome::Refused;
        return res;
    }
    // cishu holds a value here: a missing count was checked as 0, and against 0 every number of
    // uses is refused. With 10 left and 3 taken, 7 remain.
    res.remaining = *m->cishu - use.uses;
    db::Done w = memberstore::writeUse(d, use.id, res.remaining, use.now);
    if (w)
        w = d.exec(QStringLiteral("INSERT INTO con (userid, contp, xiaofei, conscr, ps, "
                                  "createtime, theadmin) VALUES (?, 2, ?, 0, ?, ?, ?)"),
                   use.id, static_cast<double>(use.uses), use.ps, db::toText(use.now), use.admin);
    // Each step runs only if the one before it succeeded, so `w` carries the first failure.
    if (w) w = t.commit();
    if (!w) return w.failure();
    res.outcome = Outcome::Done;
    return res;
}

}  // namespace countusestore
