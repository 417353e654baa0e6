#include "sales/countusestore.h"

#include "members/memberstore.h"
#include "platform/db.h"

namespace countusestore {

Result commitUse(db::Database& d, const Use& use) {
    Result res;
    db::Transaction t(d);
    if (!t.ok()) return res;
    const db::Read<Member> m = memberstore::load(d, use.id);
    if (m.failed()) return res;
    if (!m) {
        res.outcome = Outcome::NoMember;
        return res;
    }
    res.refusal = countuse::check(static_cast<double>(use.uses), m->cishu.value_or(0));
    if (res.refusal != countuse::Refusal::None) {
        res.outcome = Outcome::Refused;
        return res;
    }
    res.remaining = *m->cishu - use.uses;
    if (!memberstore::writeUse(d, use.id, res.remaining, use.now) ||
        !d.exec(QStringLiteral("INSERT INTO con (userid, contp, xiaofei, conscr, ps, createtime, "
                               "theadmin) VALUES (?, 2, ?, 0, ?, ?, ?)"),
                use.id, static_cast<double>(use.uses), use.ps, db::toText(use.now), use.admin) ||
        !t.commit())
        return res;
    res.outcome = Outcome::Done;
    return res;
}

}  // namespace countusestore
