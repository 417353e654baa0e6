#pragma once
// Table txtb: the reminders about members, with the member columns the reminder lists show, and
// the settings key that opens today's reminders at login.

#include <QDate>
#include <QString>
#include <limits>
#include <vector>

#include "platform/db.h"

class QueryRows;

namespace reminderstore {

struct Reminder {
    qint64 id = 0;
    QString mberid;  // a plain copy of the card number: the member may be gone
    QString con;
    int fangshi = 0;
    QString shijian;
    bool zhuangtai = false;  // contacted
    QString jieguo;
    QString theadmin;
};

// A reminder with its member's columns; empty texts when no card has its number.
struct Listed {
    Reminder r;
    bool hasMember = false;
    QString name, bday, tel, email, addr, ps;  // bday as stored
};

// Which reminders a list shows, newest first.
struct ListQuery {
    enum class Kind { Due, Search };
    enum class State { Any, NotContacted, Contacted };
    Kind kind = Kind::Due;
    QDate day;     // Due: the reminders falling due on this day
    QString text;  // Search: the card number contains it ("" matches every reminder)
    State state = State::Any;

    static ListQuery dueOn(const QDate& d) { return {Kind::Due, d, {}, State::Any}; }
    static ListQuery search(const QString& text, State s) { return {Kind::Search, {}, text, s}; }
};
// Where a list of the same rows stands between two of its pages: each page is a statement of its
// own that goes on after the last reminder read.
struct ListCursor {
    explicit ListCursor(ListQuery q) : query(std::move(q)) {}
    ListQuery query;
    qint64 id = std::numeric_limits<qint64>::max();  // of the last reminder read
};
// Reads up to `limit` further rows, kept packed for a list that may hold thousands of them (read
// back with listedAt()): how many, or a failed read. Fewer than `limit`: the list is whole.
db::Read<int> nextListed(db::Database& d, ListCursor& c, int limit, QueryRows& rows);

// A listed row by position, from its query or kept packed: the reminder's columns, then its
// member's card number (null when no card has the number) and columns.
template <typename Row>
Listed listedAt(const Row& q) {
    Listed l;
    l.r.id = q.int64At(0);
    l.r.mberid = q.textAt(1);
    l.r.con = q.textAt(2);
    l.r.fangshi = static_cast<int>(q.int64At(3));
    l.r.shijian = q.textAt(4);
    l.r.zhuangtai = q.int64At(5) != 0;
    l.r.jieguo = q.textAt(6);
    l.r.theadmin = q.textAt(7);
    l.hasMember = !q.isNullAt(8);
    l.name = q.textAt(9);
    l.bday = q.textAt(10);
    l.tel = q.textAt(11);
    l.email = q.textAt(12);
    l.addr = q.textAt(13);
    l.ps = q.textAt(14);
    return l;
}

db::Read<Reminder> load(db::Database& d, qint64 id);

// A new reminder, not contacted and without a result, by this administrator.
db::Done add(db::Database& d, const Reminder& r);
// Content, due time, contact state and result; the member and the administrator stay.
db::Done update(db::Database& d, const Reminder& r);
db::Done remove(db::Database& d, qint64 id);

// Settings key tx: whether today's reminders open at login ("yes" exactly; a missing row is off);
// or a failed read.
db::Read<bool> showAtLogin(db::Database& d);
// Writes "yes"/"no" when the row exists; a missing row stays missing.
db::Done setShowAtLogin(db::Database& d, bool on);

}  // namespace reminderstore
