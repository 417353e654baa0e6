#pragma once
// Table txtb: the reminders about members, with the member columns the reminder lists show, and
// the settings key that opens today's reminders at login.

#include <QDate>
#include <QString>
#include <vector>

#include "platform/db.h"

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
// One statement, whatever the number of reminders; or a failed read.
db::Read<std::vector<Listed>> list(db::Database& d, const ListQuery& q);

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
