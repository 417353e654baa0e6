/*
 * Describes each journal once and turns its packed rows into the texts of its list. A Spec puts
 * header, SQL expression and cell kind of a column side by side, so the headings from headers(),
 * the SELECT that the store builds from spec() and the texts from cells() agree by position.
 * Moving or adding a column in a Spec therefore changes all three together, as long as the key
 * stays first.
 */
#include "reports/journals.h"

#include "members/member.h"
#include "platform/numbers.h"
#include "platform/rowpack.h"

namespace journals {

namespace {

// The key column has to stay first and stay a plain whole number: the record view turns the text
// of that cell back into the number it deletes by.
const Spec kRectb = {"rectb",
                     "recid",
                     "createtime",
                     {{"充值记录编号", "t.recid", Cell::Whole},
                      {"卡号", "t.userid", Cell::Text},
                      {"实缴金额（元）", "t.qian", Cell::Number},
                      {"实冲金额（元）", "t.hou", Cell::Number},
                      {"充值时间", "t.createtime", Cell::Stamp},
                      {"操作管理员", "t.theadmin", Cell::Text}}};

const Spec kExtb = {"extb",
                    "exid",
                    "extime",
                    {{"兑换记录编号", "t.exid", Cell::Whole},
                     {"会员卡号", "t.exuserid", Cell::Text},
                     {"商品名称", "t.exgd", Cell::Text},
                     {"数量", "t.shuliang", Cell::Whole},
                     {"消耗积分", "t.exscr", Cell::Whole},
                     {"兑换时间", "t.extime", Cell::Stamp},
                     {"操作管理员", "t.theadmin", Cell::Text}}};

const Spec kJckCz = {"jckcztb",
                     "czid",
                     "createtime",
                     {{"充值记录编号", "t.czid", Cell::Whole},
                      {"卡号", "t.userid", Cell::Text},
                      {"充值金额（元）", "t.yuan", Cell::Number},
                      {"冲入次数", "t.cishu", Cell::Whole},
                      {"充值时间", "t.createtime", Cell::Stamp},
                      {"操作管理员", "t.theadmin", Cell::Text}}};

// The goods name is looked up as the row is read; a goods item that is gone leaves it empty.
const Spec kJttb = {"jttb",
                    "id",
                    "createtime",
                    {{"记录编号", "t.id", Cell::Whole},
                     {"商品编号", "t.spid", Cell::Text},
                     {"商品名称", "(SELECT s.name FROM sptb s WHERE s.id = t.spid)", Cell::Text},
                     {"进/退", "t.jt", Cell::Direction},
                     {"数量", "t.jtnum", Cell::Number},
                     {"总数量", "t.num", Cell::Number},
                     {"日期时间", "t.createtime", Cell::Stamp},
                     {"操作管理员", "t.theadmin", Cell::Text},
                     {"备注", "t.ps", Cell::Text}}};

}  // namespace

// Jttb leaves the switch by break and is answered after it, so the function ends in a return on
// every path. The reference is to a constant of this file, not to a copy.
const Spec& spec(Journal j) {
    switch (j) {
        case Journal::Rectb:
            return kRectb;
        case Journal::Extb:
            return kExtb;
        case Journal::JckCz:
            return kJckCz;
        case Journal::Jttb:
            break;
    }
    return kJttb;
}

QStringList headers(Journal j) {
    QStringList h;
    for (const Column& c : spec(j).columns) h << QString::fromUtf8(c.header);
    return h;
}

namespace {

QString cellText(const PackedRow& q, int i, Cell cell) {
    // NULL is sorted out before the switch because Direction has only two words and none for a
    // missing value.
    if (q.isNullAt(i)) return QString();
    switch (cell) {
        case Cell::Whole:
            return QString::number(q.int64At(i));
        case Cell::Number:
            return num::fmt(q.doubleAt(i));
        case Cell::Stamp:
            return shortDateTime(q.textAt(i));
        case Cell::Direction:
            // Every value but 0 counts as goods coming in; only 0 shows as a return.
            return q.int64At(i) != 0 ? QStringLiteral("进货") : QStringLiteral("退货");
        case Cell::Text:
            break;
    }
    return q.textAt(i);
}

}  // namespace

// The row must come from a SELECT over the same journal's columns: value i is read as the kind of
// column i, and nothing in the row itself tells which journal it belongs to.
QStringList cells(Journal j, const PackedRow& r) {
    const std::vector<Column>& columns = spec(j).columns;
    QStringList row;
    row.reserve(static_cast<qsizetype>(columns.size()));
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        row << cellText(r, i, columns[std::size_t(i)].cell);
    return row;
}

}  // namespace journals
