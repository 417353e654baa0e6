#pragma once
// The rules of the recharges: what a stored-value card is credited by its scheme, what uses a
// count card buys by its blocks, the overrides, the points of a recharge and the referrer's share,
// and the receipts' bodies. Plain values in, amounts out; the dialogs and the recharge store call
// them.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/settings.h"

namespace recharge {

// Why a recharge is not written.
enum class Stop {
    None,
    NoMember,   // the card is not in the member table
    NoUses,     // a count card without a remaining-uses value
    Amount,     // an amount or balance beyond any amount
    Points,     // points that do not fit their column
    Uses,       // uses that do not fit their column
    Balance,    // a correction would take the balance below zero
    Remaining,  // a correction would take the remaining uses below zero
};
QString stopText(Stop stop);

// ---- stored-value cards ----

enum class Bonus { None = 0, Interval = 1, Ratio = 2 };

// What the card's scheme adds at a recharge, and the scheme labels of the dialog.
struct CzkScheme {
    Bonus mode = Bonus::None;
    double bili = 0;  // percent added by a recharge-ratio scheme
    QString famc;
    QString sm;
};
// The interval marker with the interval cashback on; else the first recharge-ratio scheme of that
// name; else no bonus (a consumption scheme, no scheme, a scheme since removed).
CzkScheme czkScheme(const QString& fangshi, const Settings& s);

// The amount credited for `paid`, rounded to cents: the interval ratio adds ratio / 100 × paid,
// a fixed ratio adds bili × paid / 100.
double czkCredit(const CzkScheme& scheme, const std::vector<RechargeInterval>& intervals,
                 double paid);

// An override of the credited amount (the trimmed, non-empty answer): rounded to cents. A negative
// answer is a correction that lowers the balance (and the points granted at recharge); nothing
// when the answer is not a number, or one beyond any amount.
std::optional<double> czkOverride(const QString& answer);
inline const QString kCzkOverrideRefusal = QStringLiteral("实际充值金额必须是一个有效的数字！");

// ---- count cards ----

// The card's count-card scheme as the dialog shows it.
struct JckSetup {
    bool hasScheme = false;  // no scheme on the card: the notice, and OK stays off
    QString famc;
    QString sm;
    double yuan = 0;   // price of one block; 0 while the scheme is unknown
    qint64 cishu = 0;  // uses per block; 0 while the scheme is unknown
};
// The first scheme of the card's name; an unknown name shows with no explanation and no block.
JckSetup jckSetup(const QString& fangshi, const Settings& s);
inline const QString kNoJckScheme =
    QStringLiteral("当前会员没有指定计次卡充值方案，无法进行充值！");

// The uses `paid` buys: whole blocks times the uses of a block; nothing when it is not a whole
// number of blocks. Amounts in whole cents are compared in cents, so 0.3 is three blocks of 0.1.
std::optional<qint64> jckUses(double paid, double yuan, qint64 cishu);
// "充值金额必须是100元的倍数"; OK's refusal adds "！".
QString jckMultipleHint(double yuan);

// An override of the uses (the trimmed, non-empty answer): its whole part, truncated toward zero.
// A negative answer is a correction that takes uses away; nothing when the answer is not a
// number, or one beyond any count.
std::optional<qint64> jckOverride(const QString& answer);
inline const QString kJckOverrideRefusal = QStringLiteral("冲入次数必须是一个有效的数字！");

// The uses to add as the amount box or the override left them: nothing when the amount is not a
// whole number of blocks, and -1, the same mark, when the override says -1 (or -1.5). OK refuses
// both with the multiple hint.
constexpr qint64 kNotMultiple = -1;
bool notMultiple(const std::optional<qint64>& uses);

// ---- points and the write ----

// The points settings of a recharge, read from the settings cache by card kind.
struct PointRules {
    bool atRecharge = false;  // the card kind earns points at recharge
    double howm = 0;          // yuan per point; 0 earns nothing
    bool referrerRule = false;
    qint64 N = 0;  // member points per referrer point; 0 gives the referrer nothing
};
PointRules czkPointRules(const Settings& s);
PointRules jckPointRules(const Settings& s);

// What a recharge writes on the member and the referrer.
struct Plan {
    Stop stop = Stop::None;
    double bal = 0;           // stored-value balance after, in cents
    qint64 cishu = 0;         // remaining uses after
    qint64 scr = 0;           // points after
    qint64 points = 0;        // points of this recharge
    bool toReferrer = false;  // the referrer's row is credited, perhaps with 0
    qint64 referrerGain = 0;
};

// The member as read inside the recharge's transaction.
struct MemberAsRead {
    double bal = 0;
    std::optional<qint64> cishu;
    qint64 scr = 0;
    QString jieshaoren;
};

// Stored value: the balance grows by the credited amount and is kept in cents; the credit also
// earns the points, and the referrer is credited whenever the rule applies, even with 0. A
// negative credit lowers the balance, the points and the referrer's share alike (each truncated
// toward zero); it is refused when the balance in cents would fall below zero. Points may go
// below zero.
Plan planCzk(const MemberAsRead& m, double credit, const PointRules& r);
// Count card: the uses are added, the amount paid earns the points; the referrer is credited only
// when the recharge earned points. Negative uses take uses away; refused when the remaining uses
// would fall below zero.
Plan planJck(const MemberAsRead& m, qint64 uses, double paid, const PointRules& r);

// ---- receipts ----

QStringList czkReceiptBody(const QString& typedPaid, const QString& creditCaption,
                           const QString& balanceCaption);
QStringList jckReceiptBody(const QString& typedPaid, const QString& usesCaption,
                           const QString& remainingCaption);

}  // namespace recharge
