#pragma once
// The member card: one row of table mber, the rules that show it, and the row of the main window's
// member list that every writer of that list builds through memberRow().

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/cardkind.h"

// The built-in walk-in customer "无卡用户": never edited, deleted, re-numbered or recommended.
inline const QString kWalkInId = QStringLiteral("0000");
// fangshi of a stored-value card with cashback by recharge interval.
inline const QString kQujian = QStringLiteral("*qujian*");
inline const QString kQujianName = QStringLiteral("充值时按照金额区间返现");

struct Member {
    QString id;
    CardKind tp = CardKind::Jfk;
    QString name;
    qint64 scr = 0;
    std::optional<double> bal;       // NULL: no balance yet
    std::optional<qint64> cishu;     // NULL: no uses yet
    std::optional<QString> fangshi;  // NULL: no scheme
    bool state = true;
    bool chguoqi = false;
    QDate guoqi;  // invalid when NULL
    bool autoup = true;
    double yushu = 0;
    double allcon = 0;   // accumulated consumption, as the consumption panel last summed it
    QString createtime;  // as stored, "yyyy-MM-dd HH:mm:ss": lists show it by the 100,000
    QString theadmin;
    QString jieshaoren;
    QString pwd;  // salted hash; "" = no password
    QString photo;
    int sex = 0;  // 0 not stated, 1 男, 2 女; -1 when the column is empty
    QDate bday;   // invalid when NULL
    QString tel, addr, email, dwzy, zjlx, zjhm, ps;
};

// "积分卡", "储值卡", or "计次卡" for any other kind.
QString kindName(CardKind tp);

// "无效" when the card is switched off; else "已过期" when an expiry date is in force and lies
// before today; else "有效". A card that expires today is still valid.
QString cardState(bool state, bool chguoqi, const QDate& guoqi, const QDate& today);

// The scheme column: "积分卡优惠方式" for a points card whatever fangshi holds; the interval
// cashback by name; the scheme name otherwise; empty for a card without a scheme.
QString schemeText(CardKind tp, const std::optional<QString>& fangshi);

// Dates as the shop's lists show them: "1990-3-5"; a stored date-time adds the time of day unless
// it is midnight: "2024-1-9 8:05:03". Written by hand: the member list formats 100,000 of each.
QString shortDate(const QDate& d);
QString shortDateTime(QStringView stamp);
// The date of a stored "yyyy-MM-dd HH:mm:ss"; invalid for any other text.
QDate stampDate(QStringView stamp);

// The member list: the card number and 17 columns.
enum MberColumn {
    ColId = 0,
    ColName,
    ColAddr,
    ColTel,
    ColSex,
    ColBday,
    ColCreated,
    ColScr,
    ColBal,
    ColCishu,
    ColKind,
    ColState,
    ColScheme,
    ColEmail,
    ColDwzy,
    ColZjlx,
    ColZjhm,
    ColPs,
    MberColumns
};
QStringList memberHeaders();
QStringList memberRow(const Member& m, const QDate& today);

// What a change wrote to a member's running figures; a figure it did not write is left empty.
struct Figures {
    std::optional<qint64> scr = std::nullopt;
    std::optional<double> bal = std::nullopt;    // stored value
    std::optional<qint64> cishu = std::nullopt;  // uses left on a count card
};
// Their cells of the member list, as memberRow shows them (MainLink::SetMberCells).
QList<QPair<int, QString>> figureCells(const Figures& f);
