#pragma once
// The consumption records as the record query sees them: finding them, deleting one with what it
// gives back to its member, and the correction of its two stored amounts.

#include <QDate>
#include <QString>
#include <vector>

#include "core/cardkind.h"
#include "platform/db.h"
#include "sales/refund.h"

class QueryRows;

namespace recordstore {

// Which records the query lists.
struct Filter {
    QDate start, end;
    std::optional<CardKind> contp;  // none: every card kind
    QString userid;                 // "": every card; otherwise exactly this card number
};

struct Row {
    qint64 conid = 0;
    QString userid;
    CardKind contp = CardKind::Jfk;
    double xiaofei = 0;
    qint64 conscr = 0;
    QString createtime;  // as stored
    QString theadmin;
    QString ps;
};

// A row as nextFound() reads it, from its query or kept packed.
template <typename Q>
Row rowAt(const Q& q) {
    return {q.int64At(0), q.textAt(1), kindOf(q.int64At(2)), q.doubleAt(3),
            q.int64At(4), q.textAt(5), q.textAt(6),          q.textAt(7)};
}

// The records stamped from the day before `start` at 00:00 up to the day after `end` at 00:00,
// both ends included, newest first, are read in pages. A cursor says where a list of them stands
// between two of its pages: each page is a statement of its own that goes on after the last
// record read.
struct Cursor {
    explicit Cursor(Filter f) : filter(std::move(f)) {}
    Filter filter;
    bool started = false;
    QString createtime;  // of the last record read
    qint64 conid = 0;
};
// Reads up to `limit` further records, kept packed for a list that may hold a year of them (read
// back with rowAt()): how many, or a failed read. Fewer than `limit`: the list is whole.
db::Read<int> nextFound(db::Database& d, Cursor& c, int limit, QueryRows& rows);

// What a deletion that did not fail came to (a failure writes nothing).
enum class Deleted {
    Done,      // given back and deleted
    NoRecord,  // the record was already gone: nothing written
    Refused    // what it gives back does not fit the member's columns: nothing written
};
struct Deletion {
    Deleted outcome = Deleted::Done;
    QString refusal;        // why, when Refused
    QString member;         // the card number given back to, as stored; "" when none was
    sale::GivenBack after;  // what that member holds now
};
// One transaction: reads the record and its member, gives back to the member what the record took
// (a member who is gone gets nothing), then deletes the record and its goods lines.
db::Result<Deletion> remove(db::Database& d, qint64 conid);

// Stores the amounts before and after discount on a record; nothing else changes.
db::Done correct(db::Database& d, qint64 conid, double conamt, double discamt);

}  // namespace recordstore
