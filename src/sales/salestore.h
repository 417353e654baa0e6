#pragma once
// The consumption records (con) and their goods lines (xiangxi), and the one transaction of a
// completed sale.

#include <QDateTime>
#include <QString>
#include <vector>

#include "members/member.h"
#include "platform/db.h"
#include "sales/salerules.h"

class QueryRows;

namespace salestore {

struct Record {
    qint64 conid = 0;
    double xiaofei = 0;
    qint64 conscr = 0;
    QString theadmin;
    QString createtime;  // as stored
    QString ps;
};
// A row that nextRecords() read, from its query or kept packed.
template <typename Row>
Record recordAt(const Row& q) {
    return {q.int64At(0), q.doubleAt(1), q.int64At(2), q.textAt(3), q.textAt(4), q.textAt(5)};
}

// A member's records, newest first, read a page at a time: each page starts after the last
// record of the one before, so a card with 100,000 records costs no more per page than one with
// ten.
struct RecordCursor {
    QString userid;
    bool started = false;
    QString createtime;  // of the last record read
    qint64 conid = 0;
};
// Adds the next records, at most `limit`, to `rows`; how many, or a failed read.
db::Read<int> nextRecords(db::Database& d, RecordCursor& c, int limit, QueryRows& rows);

// How many records a member has and their summed amounts (uses for a count card), in cents.
struct RecordTotals {
    qint64 count = 0;
    double total = 0;
};
db::Read<RecordTotals> recordTotals(db::Database& d, const QString& userid);

// The goods lines of a record whose goods are still in the catalogue, in stored order; or a failed
// read.
struct GoodsLine {
    QString name;
    double danjia = 0;
    double shuliang = 0;
    double heji = 0;
};
db::Read<std::vector<GoodsLine>> goodsLines(db::Database& d, qint64 conid);

// The goods rows of a sale's lines, read in one statement, as the sale rules ask for them; or a
// failed read.
db::Read<sale::GoodsLookup> goodsLookup(db::Database& d, const std::vector<sale::Line>& lines);

// What a sale depends on of a member row.
sale::MemberState stateOf(const Member& m);

// A sale as the dialog settled it.
struct Sale {
    QString userid;
    CardKind contp = CardKind::Jfk;
    QString ps;
    QDateTime createtime;  // the chosen date with the time of day of the sale
    QDateTime now;
    QString admin;
    bool print = false;  // remembered in conprint
    sale::Order order;   // amount, lines, payment and the rules in force
};

// What a sale that did not fail came to, and what a completed one wrote.
enum class Outcome { Done, Refused, PointsOverflow, NoMember };
struct Sold {
    Outcome outcome = Outcome::Done;
    qint64 conid = 0;
    sale::Plan plan;  // Refused: its refusal says why
};

// One transaction: reads the member and the goods inside it, plans the sale from what it read
// (sale::plan), and writes the member, the record, its goods lines, the stock, the referrer's
// points and the print choice: all of it or nothing, so a sale never loses or doubles what
// something else wrote to the card meanwhile. Points that would not fit their 32-bit columns
// write nothing (PointsOverflow).
db::Result<Sold> commitSale(db::Database& d, const Sale& s);

}  // namespace salestore
