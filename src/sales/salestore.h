#pragma once
// The consumption records (con) and their goods lines (xiangxi), and the one transaction of a
// completed sale.

#include <QDateTime>
#include <QString>
#include <vector>

#include "sales/salerules.h"

#include "platform/db.h"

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
// Adds the next records, at most `limit`, to `rows`; how many, or -1 on a failed read.
int nextRecords(db::Database& d, RecordCursor& c, int limit, QueryRows& rows);

// How many records a member has and their summed amounts (uses for a count card), in cents.
struct RecordTotals {
    qint64 count = 0;
    double total = 0;
};
db::Read<RecordTotals> recordTotals(db::Database& d, const QString& userid);

// The goods lines of a record whose goods are still in the catalogue, in stored order.
struct GoodsLine {
    QString name;
    double danjia = 0;
    double shuliang = 0;
    double heji = 0;
};
std::vector<GoodsLine> goodsLines(db::Database& d, qint64 conid);

// Everything a completed sale writes.
struct Sale {
    QString userid;
    int contp = 0;
    double xiaofei = 0;  // R
    qint64 conscr = 0;   // P
    double czkzf = 0;    // the part paid from the stored-value balance
    QString ps;
    QDateTime createtime;  // the chosen date with the time of day of the sale
    QDateTime now;
    QString admin;
    std::vector<sale::Line> lines;
    sale::MemberMoney member;  // written back on the member row
    QString referrer;          // "" for none
    qint64 referrerGain = 0;
    bool print = false;  // remembered in conprint
};

enum class Outcome { Done, PointsOverflow, NoMember, Failed };
// Writes the member, the record, its goods lines, the stock, the referrer's points and the print
// choice as one unit: all of it or nothing. Points that would not fit their 32-bit columns write
// nothing (PointsOverflow). `conid` gets the new record's number; `error` the database's words.
Outcome commitSale(db::Database& d, const Sale& s, qint64* conid, QString* error);

}  // namespace salestore
