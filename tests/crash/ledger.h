#pragma once
// The ledger of the crash test: before each operation commits, the worker appends what the
// operation will change (its intent) with a token that the operation's own rows carry. After a
// kill, an intent counts exactly when its rows are in the shop, so the expected state is what the
// committed operations imply, whatever moment the kill fell on.

#include <QString>
#include <map>
#include <optional>

namespace crash {

// What one operation changes on one member card.
struct Delta {
    qint64 scr = 0;
    qint64 balCents = 0;
    qint64 cishu = 0;
    bool reset = false;  // the walk-in card: every value back to 0 first
};

// Where the rows of a committed operation show its token.
enum class Proof {
    Con,      // con.ps: a sale or a count-card use
    Rectb,    // rectb.theadmin: a stored-value recharge
    Jckcztb,  // jckcztb.theadmin: a count-card recharge
    Extb,     // extb.theadmin: a gift exchange
    Jttb,     // jttb.ps: a goods purchase or return
    Deleted,  // the record carrying `target` in con.ps is gone: a record deletion
};

struct Intent {
    QString token;
    Proof proof = Proof::Con;
    QString target;                    // Deleted: the token of the record deleted
    int lines = -1;                    // a sale: the goods lines its record has
    std::map<QString, Delta> members;  // card number -> change
    std::map<QString, qint64> goods;   // goods code -> change of stock (whole pieces)
    std::map<QString, qint64> gifts;   // gift id -> change of stock

    QString encode() const;                                    // one line, no line break
    static std::optional<Intent> decode(const QString& line);  // nothing for a torn line
};

inline qint64 cents(double yuan) {
    return static_cast<qint64>(yuan * 100 + (yuan < 0 ? -0.5 : 0.5));
}

}  // namespace crash
