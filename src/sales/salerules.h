#pragma once
// The money rules of a sale: the member's discount, the price of a goods line, the stock check,
// the points, the payment, the cashback, the walk-in card and the referrer. Plain values in,
// amounts and points out; the sale dialog and the checkout call them in that order.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/cardkind.h"
#include "core/levels.h"
#include "core/settings.h"

namespace sale {

// The built-in walk-in customer.
bool isWalkIn(const QString& id);

// ---- discount and prices ----

// The member discount factor is a single-precision value, as the level rates are kept: the share
// of the list price the member pays. Two negative values say why there is none.
constexpr float kNoLevel = -1;   // no level holds the member's points
constexpr float kNoMember = -3;  // the card is not in the member table

struct MemberFacts {
    CardKind tp = CardKind::Jfk;
    qint64 scr = 0;
};
// 1 for the walk-in card and for a stored-value card while such cards earn no points; else the
// rate of the level that GetMberZkLevel finds (kNoLevel when none: no level with an upper bound
// above 0 gives no discount rather than a rate of 0).
float GetMberZk(const QString& id, const std::optional<MemberFacts>& member, CzkJf czkjf,
                const std::vector<MemberLevel>& levels);
// The factor a sale prices with: a negative factor sells without discount.
inline float saleFactor(float f) {
    return f < 0 ? 1.0f : f;
}
// "当前会员折扣：" followed by f × 100 and "%", by "不在规则范围内" (kNoLevel), or by nothing.
QString discountCaption(float f);

// A single-precision value as text: its shortest decimal form at that precision (95, 87.5).
QString fmtSingle(float v);

// One goods line: the factor applied (the member's, unless it goes below the goods' lowest
// allowed discount `zdzk` in percent, 0 = no limit), the unit price after discount and the line
// total, both rounded to cents. The factor keeps single precision, so 3.3 at 95 % gives 3.13.
struct PricedLine {
    float z = 1;
    double unit = 0;
    double total = 0;
};
PricedLine priceLine(float f, double xsdj, double zdzk, double qty);
// The rate cell of a line: z × 100 (single precision) followed by "%".
QString rateCell(float z);
// A line total after its quantity changed: the unit price stays.
double lineTotal(double unit, double qty);
// The goods total: the rounded sum of the line totals.
double goodsTotal(const std::vector<double>& lineTotals);

// ---- checkout ----

// A goods line of a sale, as the dialog priced it and the checkout writes it.
struct Line {
    QString id;
    double unit = 0;  // after discount
    double qty = 0;
    double total = 0;
};

// Whether the amount and every line hold usable numbers; a pasted run of digits can read beyond any
// amount, and such a sale is refused rather than stored.
bool usableSale(double A, const std::vector<Line>& lines);

// What the checkout needs of a goods row.
struct GoodsFacts {
    QString name;
    double kc = 0;
    qint64 tsjf = -1;
};
// `goods` answers for a goods id; nothing when it is not in the catalogue.
using GoodsLookup = std::function<std::optional<GoodsFacts>(const QString& id)>;

// The stock check: quantities summed per goods id (in the order of each id's first line); one
// "商品[id|name]库存不足！" line per id whose stock falls below 0. "" when every id is covered;
// ids not in the catalogue are passed over.
QString stockShortage(const std::vector<Line>& lines, const GoodsLookup& goods);

// Whether a card of kind `tp` earns points at a sale: a points card always, a stored-value card
// while such cards earn at consumption.
bool cardEarns(CardKind tp, CzkJf czkjf);

// Whether the card earns points at all (cardEarns) and the member's own flag.
struct PointsInput {
    bool cardEarns = false;
    bool autoup = false;
    double allcon = 0;  // accumulated consumption before this sale
    double A = 0;       // the amount as typed
    double T = 0;       // accumulated consumption from which points start
    double Y = 0;       // yuan per point
};
// The points of a sale: the ordinary points of the amount left after special goods lines and the
// threshold, plus the special points (whole part of tsjf × quantity for goods with tsjf above 0).
// Worked in 64 bits; a result beyond 64-bit range saturates, so a range check still refuses it.
qint64 salePoints(const PointsInput& in, const std::vector<Line>& lines, const GoodsLookup& goods);

// What a payment takes from the stored-value balance.
struct Payment {
    double bal = 0;       // balance after the payment
    double fromCard = 0;  // the part paid from the balance (given back if the record is deleted)
};
// Direct payment of a stored-value card: the balance pays when it covers R, nothing when it does
// not (the operator is asked). A points card pays nothing from a balance.
std::optional<Payment> directPayment(bool storedValue, double bal, double R);
// What is left to pay in cash when the whole balance pays its part of R, in cents.
double cashPart(double bal, double R);
// Whether the whole balance pays and cash the rest; Yes makes the whole balance the card part.
QString shortBalanceQuestion(double bal, double R);
// Payment through the payment and change dialog: `c` is its card part.
Payment cardPart(double bal, double c);
// A card part may neither overdraw the balance nor exceed the amount due, so stored value is
// never handed out as change.
bool cardPartAllowed(double c, double bal, double due);
// The change shown by the payment dialog after a box changed: option 0 cash, 1 card, 2 both;
// nothing when that box plays no part under the option.
std::optional<double> change(int option, bool cardBox, double c, double x, double due);

// The member's running values that a sale writes back.
struct MemberMoney {
    qint64 scr = 0;
    double bal = 0;
    double yushu = 0;  // spending carried toward the next cashback
};

// The consumption cashback of a stored-value card's scheme (nullptr: none): every full step of
// spending, the carried part included, gives back the scheme's amount; the rest is carried.
// A step of 0 or less gives no cashback and carries nothing.
void applyCashback(MemberMoney& m, const XffxItem* scheme, double A, double R);
// The scheme whose cashback applies: stored-value cards only, by the card's scheme name, never
// for the interval marker "*qujian*".
const XffxItem* cashbackScheme(bool storedValue, const QString& fangshi,
                               const std::vector<XffxItem>& schemes);

// Everything the sale writes back on the member, from the values read before it: the points
// (none for the walk-in card), the payment, the cashback, and the walk-in reset.
struct Settled {
    qint64 P = 0;  // the points of this sale
    MemberMoney after;
};
Settled settle(const MemberMoney& before, qint64 points, const Payment& pay, bool walkIn,
               const XffxItem* scheme, double A, double R);

// Points the referrer earns: one per N points of the sale, when the rule is on.
qint64 referrerPoints(bool on, const QString& jieshaoren, qint64 N, qint64 P);

// ---- the sale as one plan ----

// What the operator settled in the sale dialog, applied by the commit to the member as it reads
// it inside its write transaction.
struct Order {
    bool storedValue = false;  // sold to a stored-value card
    bool walkIn = false;
    double A = 0;  // the amount as typed
    double R = 0;  // the amount due, Round2(A)
    std::vector<Line> lines;
    bool stockCheck = false;  // a sale beyond the stock is refused
    bool cardEarns = false;   // the card's kind earns points at a sale
    double T = 0;             // accumulated consumption from which points start
    double Y = 0;             // yuan per point
    // Nothing: the balance pays when it covers R (a points card pays nothing from it). A value:
    // that part from the balance, as the operator settled it (the payment dialog, or Yes to the
    // short-balance question), the rest in cash.
    std::optional<double> cardPart;
    std::vector<XffxItem> schemes;  // the consumption cashback schemes
    bool referrerRule = false;      // referrers earn one point per N of the sale's points
    qint64 N = 0;
};

// The member's values a sale depends on.
struct MemberState {
    qint64 scr = 0;
    double bal = 0;
    double yushu = 0;
    bool autoup = false;
    double allcon = 0;
    QString fangshi;
    QString jieshaoren;
};

// What the sale writes, or why it cannot be made on the member as it is now: the stock ran short
// meanwhile, or the balance no longer pays what was settled.
struct Plan {
    QString refusal;  // "" when the sale can be made
    Settled settled;  // the points of the sale and the member's new values
    Payment pay;      // what leaves the balance
    QString referrer;
    qint64 referrerGain = 0;
};
inline const QString kStockRefusal = QStringLiteral("根据系统设置库存不足无法进行消费。");
inline const QString kBalanceChanged =
    QStringLiteral("会员卡余额已经变化，不足以按所选方式付款，请重新收费。");
Plan plan(const Order& o, const MemberState& m, const GoodsLookup& goods);

}  // namespace sale
