/*
 * Reads rows of table mber through the database handle it is given and writes nothing. read loads
 * one card by its number, search finds cards by a piece of number or name, and cardState judges
 * values already in memory. The functions share no state, so the caller carries state, chguoqi and
 * guoqi over to cardState itself.
 */
#include "members/mberread.h"

#include "platform/db.h"

namespace mberread {

std::optional<Member> read(db::Database& d, const QString& id) {
    db::Query q = d.select(
        QStringLiteral("SELECT id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, guoqi, "
                       "autoup, yushu, allcon, jieshaoren, pwd, photo, sex, bday, tel, addr, "
                       "email, dwzy, zjlx, zjhm FROM mber WHERE id = ?"),
        id);
    if (!q.next()) return std::nullopt;
    Member m;
    m.id = q.text("id");
    m.tp = static_cast<int>(q.toInt64("tp"));
    m.name = q.text("name");
    m.scr = q.toInt64("scr");
    // NULL stays an empty optional, so a card without a balance can be told from one whose balance
    // is 0.
    if (!q.isNull("bal")) m.bal = q.toDouble("bal");
    if (!q.isNull("cishu")) m.cishu = q.toInt64("cishu");
    m.fangshi = q.text("fangshi");
    m.state = q.toBool("state");
    m.chguoqi = q.toBool("chguoqi");
    m.guoqi = q.dateTime("guoqi").date();
    m.autoup = q.toBool("autoup");
    m.yushu = q.toDouble("yushu");
    m.allcon = q.toDouble("allcon");
    m.jieshaoren = q.text("jieshaoren");
    m.hasPwd = !q.text("pwd").isEmpty();
    m.photo = q.text("photo");
    if (!q.isNull("sex")) m.sex = static_cast<int>(q.toInt64("sex"));
    m.bday = q.dateTime("bday").date();
    m.tel = q.text("tel");
    m.addr = q.text("addr");
    m.email = q.text("email");
    m.dwzy = q.text("dwzy");
    m.zjlx = q.text("zjlx");
    m.zjhm = q.text("zjhm");
    return m;
}

CardState cardState(bool state, bool chguoqi, const QDate& guoqi, const QDate& today) {
    if (!state) return CardState::Invalid;
    // With guoqi 2024-5-1 the card is Valid on 2024-5-1 and Expired from 2024-5-2. Without a valid
    // guoqi it does not expire, even when chguoqi is set.
    if (chguoqi && guoqi.isValid() && guoqi < today) return CardState::Expired;
    return CardState::Valid;
}

std::vector<Found> search(db::Database& d, const QString& text, int limit) {
    std::vector<Found> out;
    const QString pattern = db::containsPattern(text);
    db::Query q = d.select(QStringLiteral("SELECT id, name, tp FROM mber WHERE id LIKE ? ESCAPE "
                                          "'\\' OR name LIKE ? ESCAPE '\\' LIMIT ?"),
                           pattern, pattern, limit);
    while (q.next()) out.push_back({q.textAt(0), q.textAt(1), static_cast<int>(q.int64At(2))});
    return out;
}

}  // namespace mberread
