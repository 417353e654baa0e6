// Fills a new shop with generated members, consumption records and their goods lines, for
// benchmarks and for trying the program with a realistic amount of data.
//
//   seed <program-folder> <members> [records]
//
// The folder must not hold a shop yet. The key comes from QUORIX_DB_KEY or the folder's key file,
// as for the program.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <cstdio>

#include "core/appdb.h"
#include "core/paths.h"
#include "platform/db.h"

namespace {

const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
const char* const kGiven[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊",   "军",
                              "洋", "勇", "艳", "杰",   "娟", "涛", "明", "超", "秀兰", "霞"};
const char* const kStreets[] = {"人民路", "解放路", "中山路", "建设路", "和平街", "新华路"};

QString cardNo(int i) {
    return QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: seed <program-folder> <members> [records]\n");
        return 2;
    }
    qputenv("QUORIX_HOME", QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toUtf8());
    const int members = std::atoi(argv[2]);
    const int records = argc > 3 ? std::atoi(argv[3]) : 0;
    if (QFile::exists(paths::dbFile())) {
        std::fprintf(stderr, "%s already holds a shop\n", argv[1]);
        return 2;
    }
    QString error;
    if (!appdb::open(&error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    db::Database& d = appdb::conn();
    QRandomGenerator rnd(20261217);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start = now.addDays(-3 * 365);

    db::Transaction t(d);
    d.execScript(
        "INSERT INTO splb (id, name) VALUES ('01', '饮料'), ('02', '零食'), ('03', '日用');"
        "INSERT INTO sptb (id, name, danwei, xsdj, jhdj, kc, zdzk, lb, tsjf) VALUES "
        "('A001', '可乐', '瓶', 3, 1.8, 500, 0, '01', -1),"
        "('A002', '矿泉水', '瓶', 2, 0.9, 800, 0, '01', -1),"
        "('B001', '薯片', '袋', 6.5, 4, 300, 90, '02', 2),"
        "('C001', '洗发水', '瓶', 39.9, 25, 60, 85, '03', -1);");
    db::Query ins = d.prepare(
        "INSERT INTO mber (id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, guoqi, autoup, "
        "yushu, allcon, createtime, theadmin, jieshaoren, pwd, sex, bday, tel, addr, email, dwzy, "
        "zjlx, zjhm, ps) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0, NULL, 1, 0, NULL, ?, 'admin', '', '', "
        "?, ?, ?, ?, '', '', '身份证', '', '')");
    for (int i = 0; i < members; ++i) {
        const int tp = rnd.bounded(100) < 55 ? 0 : (rnd.bounded(100) < 75 ? 1 : 2);
        const QString name = QString::fromUtf8(kSurnames[rnd.bounded(20)]) +
                             QString::fromUtf8(kGiven[rnd.bounded(20)]);
        const QDateTime created = start.addSecs(rnd.bounded(3 * 365 * 86400));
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
        ins.bind(QString())
            .bind(db::toText(created))
            .bind(qint64(rnd.bounded(3)))
            .bind(
                db::toText(QDate(1960 + rnd.bounded(45), 1 + rnd.bounded(12), 1 + rnd.bounded(28))))
            .bind(QStringLiteral("13%1").arg(rnd.bounded(1000000000), 9, 10, QLatin1Char('0')))
            .bind(QString::fromUtf8(kStreets[rnd.bounded(6)]) + QString::number(rnd.bounded(300)) +
                  QStringLiteral("号"));
        if (!ins.exec()) {
            std::fprintf(stderr, "%s\n", d.lastError().toLocal8Bit().constData());
            return 1;
        }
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
        line.reset();
        if (!con.exec() || !line.bind(d.lastInsertId())
                                .bind(double(qty))
                                .bind(double(qty * 3))
                                .bind(when)
                                .exec()) {
            std::fprintf(stderr, "%s\n", d.lastError().toLocal8Bit().constData());
            return 1;
        }
    }
    if (!t.commit()) {
        std::fprintf(stderr, "%s\n", d.lastError().toLocal8Bit().constData());
        return 1;
    }
    std::printf("seeded %d members and %d records into %s\n", members, records,
                paths::dbFile().toLocal8Bit().constData());
    return 0;
}
