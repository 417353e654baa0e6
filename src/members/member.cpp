#include "members/member.h"

#include "platform/numbers.h"

QString kindName(int tp) {
    if (tp == Jfk) return QStringLiteral("积分卡");
    if (tp == Czk) return QStringLiteral("储值卡");
    return QStringLiteral("计次卡");
}

QString cardState(bool state, bool chguoqi, const QDate& guoqi, const QDate& today) {
    if (!state) return QStringLiteral("无效");
    if (chguoqi && guoqi.isValid() && guoqi < today) return QStringLiteral("已过期");
    return QStringLiteral("有效");
}

QString schemeText(int tp, const std::optional<QString>& fangshi) {
    if (tp == Jfk) return QStringLiteral("积分卡优惠方式");
    if (!fangshi) return QString();
    return *fangshi == kQujian ? kQujianName : *fangshi;
}

QString shortDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy-M-d")) : QString();
}

QString shortDateTime(const QDateTime& dt) {
    if (!dt.isValid()) return QString();
    if (dt.time() == QTime(0, 0)) return shortDate(dt.date());
    return dt.toString(QStringLiteral("yyyy-M-d H:mm:ss"));
}

QStringList memberHeaders() {
    return {
        QStringLiteral("卡号"),           QStringLiteral("姓名"),     QStringLiteral("地址"),
        QStringLiteral("手机"),           QStringLiteral("性别"),     QStringLiteral("生日"),
        QStringLiteral("开通时间"),       QStringLiteral("现有积分"), QStringLiteral("储值卡余额"),
        QStringLiteral("计次卡剩余次数"), QStringLiteral("类型"),     QStringLiteral("状态"),
        QStringLiteral("优惠方式名称"),   QStringLiteral("电子邮件"), QStringLiteral("单位职业"),
        QStringLiteral("证件类型"),       QStringLiteral("证件号码"), QStringLiteral("其他信息")};
}

QStringList memberRow(const Member& m, const QDate& today) {
    QStringList r;
    r.reserve(MberColumns);
    r << m.id << m.name << m.addr << m.tel;
    r << (m.sex == 1 ? QStringLiteral("男") : m.sex == 2 ? QStringLiteral("女") : QString());
    r << shortDate(m.bday) << shortDateTime(m.createtime) << QString::number(m.scr);
    r << (m.tp == Czk && m.bal ? num::fmt(*m.bal) + QStringLiteral("元") : QString());
    r << (m.tp != Jfk && m.tp != Czk && m.cishu ? QString::number(*m.cishu) : QString());
    r << kindName(m.tp) << cardState(m.state, m.chguoqi, m.guoqi, today)
      << schemeText(m.tp, m.fangshi);
    r << m.email << m.dwzy << m.zjlx << m.zjhm << m.ps;
    return r;
}
