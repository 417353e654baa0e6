#pragma once
// The consumption receipt: its body lines, between the common head and tail of every receipt.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace sale {

// A goods row of the sale as its cells show it.
struct ReceiptGoods {
    QString name;
    QString unit;  // after discount
    QString qty;
    QString total;
};

struct ReceiptFacts {
    bool pointsCard = true;
    qint64 P = 0;    // points of the sale
    qint64 scr = 0;  // points after the sale
    double bal = 0;  // balance after the sale
    std::vector<ReceiptGoods> goods;
    QString amount;  // the amount box as typed
    QDateTime at;    // the consumption time
};

// The body: card kind with points or balance, the goods block (only with goods), the amount and
// the time. Goods fields are padded to 6, 9, 7 and 9 positions.
QStringList receiptBody(const ReceiptFacts& f);

}  // namespace sale
