/*
 * Turns a member's stored values into the texts of the member list. memberRow builds a whole row
 * from the helpers for kind, state, scheme and dates, while figureCells builds only the cells of
 * figures that changed. Everything works from its arguments and fixed texts, with the current day
 * passed in, so no call depends on an earlier one.
 */
#include "members/member.h"

#include "platform/numbers.h"

QString kindName(CardKind tp) {
    if (tp == CardKind::Jfk) return QStringLiteral("积分卡");
    if (tp == CardKind::Czk) return QStringLiteral("储值卡");
    return QStringLiteral("计次卡");
}

QString cardState(bool state, bool chguoqi, const QDate& guoqi, const QDate& today) {
    if (!state) return QStringLiteral("无效");
    if (chguoqi && guoqi.isValid() && guoqi < today) return QStringLiteral("已过期");
    return QStringLiteral("有效");
}

QString schemeText(CardKind tp, const std::optional<QString>& fangshi) {
    if (tp == CardKind::Jfk) return QStringLiteral("积分卡优惠方式");
    if (!fangshi) return QString();
    return *fangshi == kQujian ? kQujianName : *fangshi;
}

namespace {
// Gives -1 at the first character that is not 0 to 9. The length is not checked here, so the
// caller must make sure that s reaches from + n.
int digits(QStringView s, int from, int n) {
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}
}  // namespace

QDate stampDate(QStringView s) {
    // The size test comes first because the dashes and digits are then read by index, up to index
    // 9. A month such as "0x" becomes -1, which makes the QDate invalid.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return {};
    return QDate(digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2));
}

QString shortDate(const QDate& d) {
    if (!d.isValid()) return QString();
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    QString text;
    text.reserve(18);
    text += QString::number(y);
    for (int part : {m, day}) {
        text += QLatin1Char('-');
        // Month and day lose their leading zero: 5 adds "5", 12 adds "1" and then "2".
        if (part >= 10) text += QLatin1Char(char('0' + part / 10));
        text += QLatin1Char(char('0' + part % 10));
    }
    return text;
}

QString shortDateTime(QStringView stamp) {
    QString text = shortDate(stampDate(stamp));
    // For "2024-01-09 08:05:03" the hour is 8 and mid(13, 6) is ":05:03", which gives "2024-1-9
    // 8:05:03". A stamp under 19 characters gets hour -1 and shows its date alone.
    const int hour = stamp.size() >= 19 ? digits(stamp, 11, 2) : -1;
    if (text.isEmpty() || hour < 0 || stamp.mid(11, 8) == u"00:00:00") return text;
    text += QLatin1Char(' ') + QString::number(hour);
    text += stamp.mid(13, 6);
    return text;
}

namespace {
// Shared by memberRow and figureCells, so a balance cell updated alone reads the same as in a
// rebuilt row.
QString balanceCell(double bal) {
    return num::fmt(bal) + QStringLiteral("元");
}
}  // namespace

QStringList memberHeaders() {
    return {
        QStringLiteral("卡号"),           QStringLiteral("姓名"),     QStringLiteral("地址"),
        QStringLiteral("手机"),           QStringLiteral("性别"),     QStringLiteral("生日"),
        QStringLiteral("开通时间"),       QStringLiteral("现有积分"), QStringLiteral("储值卡余额"),
        QStringLiteral("计次卡剩余次数"), QStringLiteral("类型"),     QStringLiteral("状态"),
        QStringLiteral("优惠方式名称"),   QStringLiteral("电子邮件"), QStringLiteral("单位职业"),
        QStringLiteral("证件类型"),       QStringLiteral("证件号码"), QStringLiteral("其他信息")};
}

// The cells must be appended in the order of MberColumn and memberHeaders, because figureCells
// addresses them by those numbers.
QStringList memberRow(const Member& m, const QDate& today) {
    QStringList r;
    r.reserve(MberColumns);
    r << m.id << m.name << m.addr << m.tel;
    r << (m.sex == 1 ? QStringLiteral("男") : m.sex == 2 ? QStringLiteral("女") : QString());
    r << shortDate(m.bday) << shortDateTime(m.createtime) << QString::number(m.scr);
    // A balance shows only on a stored-value card and uses only on a count card, even if the row
    // holds a value for another kind.
    r << (m.tp == CardKind::Czk && m.bal ? balanceCell(*m.bal) : QString());
    r << (isCountCard(m.tp) && m.cishu ? QString::number(*m.cishu) : QString());
    r << kindName(m.tp) << cardState(m.state, m.chguoqi, m.guoqi, today)
      << schemeText(m.tp, m.fangshi);
    r << m.email << m.dwzy << m.zjlx << m.zjhm << m.ps;
    return r;
}

QList<QPair<int, QString>> figureCells(const Figures& f) {
    QList<QPair<int, QString>> cells;
    if (f.scr) cells.append({ColScr, QString::number(*f.scr)});
    if (f.bal) cells.append({ColBal, balanceCell(*f.bal)});
    if (f.cishu) cells.append({ColCishu, QString::number(*f.cishu)});
    return cells;
}
