#pragma once
// Table mber: reading and writing member cards, the member list's queries, and the operations of
// the main window on a whole member (deletion, card loss). Card numbers compare without regard to
// letter case. Every read tells what it found from a failed read; every write carries its own
// failure.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "members/member.h"
#include "platform/db.h"

class QueryRows;

namespace memberstore {

// The member card; no such card; or a failed read.
db::Read<Member> load(db::Database& d, const QString& id);
// Whether the card exists; or a failed read.
db::Read<bool> exists(db::Database& d, const QString& id);

// Which members the member list shows.
struct MemberQuery {
    enum class Kind { Search, ByPoints, ByBalance };
    Kind kind = Kind::Search;
    QString text;  // Search: the card number or the name contains it; "" lists everyone

    static MemberQuery search(const QString& text) { return {Kind::Search, text}; }
    static MemberQuery byPoints() { return {Kind::ByPoints, {}}; }    // everyone, most points first
    static MemberQuery byBalance() { return {Kind::ByBalance, {}}; }  // stored-value cards only
};
// The rows of the member list: kept as the query reads them and formatted by memberRow() when the
// list shows them, the card state as of `today`.
std::unique_ptr<QueryRows> newListRows(const QDate& today);
// Where a member list stands between two of its pages: each page is a statement of its own that
// goes on after the last row read, in the list's order (a search in table order; a ranking by its
// value, equal values by descending table order, stored-value cards without a balance last).
struct ListCursor {
    explicit ListCursor(MemberQuery q) : query(std::move(q)) {}
    MemberQuery query;
    bool started = false;
    bool unvalued = false;  // the balance ranking has reached the cards without a balance
    qint64 rowid = 0;       // of the last row read
    double value = 0;       // its points or balance
};
// Reads up to `limit` further members of the list into `rows`: how many, or a failed read. Fewer
// than `limit`: the list is whole.
db::Read<int> nextListed(db::Database& d, ListCursor& c, int limit, QueryRows& rows);

// Members whose card number or name contains the text ("" finds everyone), at most `limit`
// (-1: all), in table order: card number, name, points, card kind; or a failed read.
struct Found {
    QString id;
    QString name;
    qint64 scr = 0;
    CardKind tp = CardKind::Jfk;
};
db::Read<std::vector<Found>> findMembers(db::Database& d, const QString& text, int limit = -1);

// The stored password hash of a card ("" when it has none); no row when there is no such card;
// or a failed read.
db::Read<QString> cardPassword(db::Database& d, const QString& id);
// Rewrites the card's password hash, only while it still holds `was` (a stronger hash of the same
// password after a successful check).
db::Done upgradeCardPassword(db::Database& d, const QString& id, const QString& was,
                             const QString& hash);

// The remark; no row when there is no such card; or a failed read.
db::Read<QString> remark(db::Database& d, const QString& id);
db::Done setRemark(db::Database& d, const QString& id, const QString& ps);

// A new member. With `reward`, the referrer gains its points in the same transaction, added to
// what the row holds then (a referrer gone meanwhile gets nothing; points beyond the 32-bit column
// write nothing at all: refused); the card kind and the scheme name are remembered for the next
// new member (a missing settings row is skipped). Everything is written or nothing.
struct Reward {
    QString id;
    qint64 gain = 0;  // the points the referrer earns
};
struct Added {
    bool refused = false;               // the referrer's points would not fit their column
    std::optional<qint64> referrerScr;  // the referrer's points once credited
};
db::Result<Added> addMember(db::Database& d, const Member& m, const std::optional<Reward>& reward,
                            const QString& schemeName);

// The points, balance and uses of a card as a dialog read them.
struct Held {
    qint64 scr = 0;
    std::optional<double> bal;
    std::optional<qint64> cishu;
    static Held of(const Member& m) { return {m.scr, m.bal, m.cishu}; }
};
// An edited member: everything the dialog shows, never the card number, kind, creation time or
// running totals. fangshi is written only when set, photo only when not empty, pwd unless kept.
// One transaction that reads the card first: the edit is written only while its points, balance
// and uses are still what the dialog read (`held`), so a sale or recharge made meanwhile is never
// overwritten (Changed).
enum class Updated { Done, NoMember, Changed };
db::Result<Updated> updateMember(db::Database& d, const Member& m, bool keepPwd, const Held& held);

// Removes a member and its consumption records (their goods lines stay), as one transaction.
// Whether the card existed (nothing is touched when it did not).
db::Result<bool> deleteMember(db::Database& d, const QString& id);

// Card loss: the member and its consumption records take the new card number, as one
// transaction; every other record keeps the old one.
db::Done renumber(db::Database& d, const QString& oldId, const QString& newId);
// Whether a member other than `oldId` holds `newId`; or a failed read.
db::Read<bool> numberTaken(db::Database& d, const QString& oldId, const QString& newId);

// The accumulated consumption the consumption panel keeps on the member.
db::Done setAllcon(db::Database& d, const QString& id, double total);

// What a sale writes back on its member: points, balance, the spending carried toward the next
// cashback, and the time of the sale.
db::Done writeSale(db::Database& d, const QString& id, qint64 scr, double bal, double yushu,
                   const QDateTime& lastcon);

// Points credited to a member (a referrer's share). A card that is gone gets nothing (NoMember);
// points that would not fit their 32-bit column are not written (Overflow). `after` is the
// member's points once credited.
enum class Credit { Done, NoMember, Overflow };
struct Credited {
    Credit credit = Credit::Done;
    qint64 after = 0;
};
db::Result<Credited> addPoints(db::Database& d, const QString& id, qint64 gain);

// What a recharge writes back on its member: the balance or the remaining uses, and the points.
db::Done writeBalance(db::Database& d, const QString& id, double bal, qint64 scr);
db::Done writeUses(db::Database& d, const QString& id, qint64 cishu, qint64 scr);
// What a count-card use writes back: the remaining uses and the time of the use.
db::Done writeUse(db::Database& d, const QString& id, qint64 cishu, const QDateTime& lastcon);

// A points card becomes a stored-value card with the scheme; its points stay and a missing balance
// becomes 0. Meant inside the conversion's transaction, which has read the card.
db::Done convertToCzk(db::Database& d, const QString& id, const QString& fangshi);

// What a deleted consumption record gives back: the points, and the balance or the remaining uses
// when set (a column without a value keeps what it holds). Meant inside the deletion's
// transaction, from the member read there.
db::Done giveBack(db::Database& d, const QString& id, qint64 scr, std::optional<double> bal,
                  std::optional<qint64> cishu);

}  // namespace memberstore
