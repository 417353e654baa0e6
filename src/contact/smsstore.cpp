#include "contact/smsstore.h"

#include <QStringList>

#include "members/member.h"
#include "platform/db.h"

namespace smsstore {

db::Read<std::vector<sms::Recipient>> findRecipients(db::Database& d, const sms::RecipientFilter& f,
                                                     const QDate& today) {
    QStringList where{QStringLiteral("tel IS NOT NULL AND tel <> ''")};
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

    db::Query q = d.prepare(QStringLiteral("SELECT id, name, tel, tp, scr, addr, bday FROM mber "
                                           "WHERE %1 ORDER BY rowid")
                                .arg(where.join(QStringLiteral(" AND "))));
    if (f.minAllcon) q.bind(*f.minAllcon);
    if (f.joinedBefore) q.bind(*f.joinedBefore);
    if (f.joinedFrom) q.bind(*f.joinedFrom);
    if (f.sex) q.bind(*f.sex);
    if (f.tp) q.bind(storedKind(*f.tp));
    if (f.lastconBefore) q.bind(*f.lastconBefore);
    if (f.scrAbove) q.bind(*f.scrAbove).bind(*f.scrBelow);

    std::vector<sms::Recipient> out;
    while (q.next()) {
        if (f.birthdayDays && !sms::birthdayWithin(stampDate(q.textAt(6)), today, *f.birthdayDays))
            continue;
        out.push_back({q.textAt(0), q.textAt(1), q.textAt(2), kindOf(q.int64At(3)), q.int64At(4),
                       q.textAt(5)});
    }
    if (!q.ok()) return q.failure();
    return out;
}

}  // namespace smsstore
