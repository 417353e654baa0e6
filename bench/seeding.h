#pragma once
// Generated shop data for the seeding tool and the benchmarks: rules, goods, members with every
// card kind, and consumption records with their goods lines. Fixed random seed: the same call
// gives the same shop.

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

#include "platform/db.h"

namespace seeding {

inline QString cardNo(int i) {
    return QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
}

// Fills an empty shop in one transaction; false (with the database's error) on a failed write.
inline bool fill(db::Database& d, int members, int records, QString* error) {
    static const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄",
                                            "赵", "吴", "周", "徐", "孙", "马", "朱",
                                            "胡", "郭", "何", "高", "林", "罗"};
    static const char* const kGiven[] = {"伟", "芳", "娜", "秀英", "敏",   "静", "丽",
                                         "强", "磊", "军", "洋",   "勇",   "艳", "杰",
                                         "娟", "涛", "明", "超",   "秀兰", "霞"};
    static const char* const kStreets[] = {"人民路", "解放路", "中山路",
                                           "建设路", "和平街", "新华路"};
    static const char* const kJobs[] = {"教师", "医生", "个体", "学生", "工程师", "", "", ""};
    static const char* const kCzk[] = {"*qujian*", "满百返五", "满千返八十", "充值送一成"};
    static const char* const kJck[] = {"洗车十次", "洗车卡"};
    auto failed = [&] {
        *error = d.lastError();
        return false;
    };

    QRandomGenerator rnd(20261217);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start = now.addDays(-3 * 365);
    db::Transaction t(d);
    if (!d.execScript(
            "INSERT INTO mberlv (lvname, lvup, lvdown, zkl) VALUES ('普通会员', 0, 999, 100),"
            "('银卡会员', 1000, 2999, 95), ('金卡会员', 3000, 99999999, 90);"
            "INSERT INTO xiaofeifanxian (name, yuan1, yuan2) VALUES ('满百返五', 100, 5),"
            "('满千返八十', 1000, 80);"
            "INSERT INTO chongzhifanxian (name, bili) VALUES ('充值送一成', 10);"
            "INSERT INTO recr (up, down, bl) VALUES (100, 499.99, 5), (500, 100000, 10);"
            "INSERT INTO jckfangan (name, yuan, cishu) VALUES ('洗车十次', 200, 10), "
            "('洗车卡', 50, 2);"
            "INSERT INTO splb (id, name) VALUES ('01', '饮料'), ('02', '零食'), ('03', '日用');"
            "INSERT INTO sptb (id, name, danwei, xsdj, jhdj, kc, zdzk, lb, tsjf) VALUES "
            "('A001', '可乐', '瓶', 3, 1.8, 500, 0, '01', -1),"
            "('A002', '矿泉水', '瓶', 2, 0.9, 800, 0, '01', -1),"
            "('B001', '薯片', '袋', 6.5, 4, 300, 90, '02', 2),"
            "('C001', '洗发水', '瓶', 39.9, 25, 60, 85, '03', -1);"))
        return failed();

    db::Query ins = d.prepare(
        "INSERT INTO mber (id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, guoqi, autoup, "
        "yushu, allcon, createtime, theadmin, jieshaoren, pwd, sex, bday, tel, addr, email, dwzy, "
        "zjlx, zjhm, ps) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, NULL, ?, 'admin', ?, '', ?, "
        "?, ?, ?, ?, ?, '身份证', ?, ?)");
    for (int i = 0; i < members; ++i) {
        const int tp = rnd.bounded(100) < 55 ? 0 : (rnd.bounded(100) < 75 ? 1 : 2);
        const QString name = QString::fromUtf8(kSurnames[rnd.bounded(20)]) +
                             QString::fromUtf8(kGiven[rnd.bounded(20)]);
        const QDateTime created = start.addSecs(rnd.bounded(3 * 365 * 86400));
        const bool expires = rnd.bounded(10) == 0;
        ins.reset();
        ins.bind(cardNo(i)).bind(tp).bind(name).bind(qint64(rnd.bounded(5000)));
        if (tp == 1)
            ins.bind(double(rnd.bounded(100000)) / 100);
        else
            ins.bindNull();
        if (tp == 2)
            ins.bind(qint64(rnd.bounded(30)));
        else
            ins.bindNull();
        if (tp == 1)
            ins.bind(kCzk[rnd.bounded(4)]);
        else if (tp == 2)
            ins.bind(kJck[rnd.bounded(2)]);
        else
            ins.bindNull();
        ins.bind(rnd.bounded(50) != 0).bind(expires);
        if (expires)
            ins.bind(db::toText(created.date().addDays(365)));
        else
            ins.bindNull();
        ins.bind(db::toText(created))
            .bind(i > 0 && rnd.bounded(5) == 0 ? cardNo(rnd.bounded(i)) : QString())
            .bind(qint64(rnd.bounded(3)))
            .bind(
                db::toText(QDate(1960 + rnd.bounded(45), 1 + rnd.bounded(12), 1 + rnd.bounded(28))))
            .bind(QStringLiteral("13%1").arg(rnd.bounded(1000000000), 9, 10, QLatin1Char('0')))
            .bind(QString::fromUtf8(kStreets[rnd.bounded(6)]) + QString::number(rnd.bounded(300)) +
                  QStringLiteral("号"))
            .bind(rnd.bounded(3) == 0 ? QStringLiteral("m%1@example.com").arg(i) : QString())
            .bind(kJobs[rnd.bounded(8)])
            .bind(
                QStringLiteral("1101011980%1").arg(rnd.bounded(100000000), 8, 10, QLatin1Char('0')))
            .bind(rnd.bounded(20) == 0 ? QStringLiteral("老顾客") : QString());
        if (!ins.exec()) return failed();
    }

    db::Query con = d.prepare(
        "INSERT INTO con (userid, contp, xiaofei, conscr, ps, createtime, theadmin, czkzf) "
        "VALUES (?, 0, ?, ?, '', ?, 'admin', 0)");
    db::Query line = d.prepare(
        "INSERT INTO xiangxi (conid, spid, danjia, shuliang, heji, jhj, theadmin, createtime) "
        "VALUES (?, 'A001', 3, ?, ?, 1.8, 'admin', ?)");
    for (int i = 0; i < records && members > 0; ++i) {
        const int qty = 1 + rnd.bounded(5);
        const QString when = db::toText(start.addSecs(rnd.bounded(3 * 365 * 86400)));
        con.reset();
        con.bind(cardNo(rnd.bounded(members))).bind(double(qty * 3)).bind(qint64(qty)).bind(when);
        if (!con.exec()) return failed();
        line.reset();
        if (!line.bind(d.lastInsertId()).bind(double(qty)).bind(double(qty * 3)).bind(when).exec())
            return failed();
    }
    if (!t.commit()) return failed();
    return true;
}

}  // namespace seeding
