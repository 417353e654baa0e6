#include "contact/smsstore.h"

#include <QStringList>

#include "members/member.h"
#include "platform/db.h"
#include "platform/reportrows.h"

namespace smsstore {

std::unique_ptr<QueryRows> newRecipientRows() {
    auto rows = std::make_unique<QueryRows>([](const PackedRow& r) {
        return sms::recipientRow({r.textAt(0), r.textAt(1), r.textAt(2), kindOf(r.int64At(3)),
                                  r.int64At(4), r.textAt(5)});
    });
    rows->setVerbatim(0, 0);  // the card number, which adding one member looks for
    return rows;
}

db::Read<int> nextRecipients(db::Database& d, RecipientCursor& c, int limit, QueryRows& rows) {
    const sms::RecipientFilter& f = c.filter;
    // Table order: a page starts after the last member read and reads its own rows only.
    QStringList where{QStringLiteral("tel IS NOT NULL AND tel <> '' AND rowid > ?")};
    if (f.minAllcon) where << QStringLiteral("allcon >= ?");
    if (f.joinedBefore) where << QStringLiteral("createtime < ?");
    if (f.joinedFrom) where << QStringLiteral("createtime >= ?");
    if (f.sex) where << QStringLiteral("sex = ?");
    if (f.tp) where << QStringLiteral("tp = ?");
    // A member who never consumed has no last consumption and is not listed.
    if (f.lastconBefore) where << QStringLiteral("lastcon <> '' AND lastcon < ?");
    if (f.scrAbove) where << QStringLiteral("scr > ? AND scr < ?");
    // The birthday is compared by month and day below, which SQL cannot do across the new year.
    if (f.birthdayDays) where << QStringLiteral("bday <> ''");

    db::Query q = d.prepare(QStringLiteral("SELECT id, name, tel, tp, scr, addr, bday, rowid FROM "
                                           "mber WHERE %1 ORDER BY rowid LIMIT ?")
                                .arg(where.join(QStringLiteral(" AND "))));
    q.bind(c.rowid);
    if (f.minAllcon) q.bind(*f.minAllcon);
    if (f.joinedBefore) q.bind(*f.joinedBefore);
    if (f.joinedFrom) q.bind(*f.joinedFrom);
    if (f.sex) q.bind(*f.sex);
    if (f.tp) q.bind(storedKind(*f.tp));
    if (f.lastconBefore) q.bind(*f.lastconBefore);
    if (f.scrAbove) q.bind(*f.scrAbove).bind(*f.scrBelow);
    q.bind(limit);

    int n = 0;
    for (; q.next(); ++n) {
        c.rowid = q.int64At(7);
        if (f.birthdayDays &&
            !sms::birthdayWithin(stampDate(q.textAt(6)), c.today, *f.birthdayDays))
            continue;
        rows.add(q);
    }
    if (!q.ok()) return q.failure();
    return n;
}

}  // namespace smsstore
