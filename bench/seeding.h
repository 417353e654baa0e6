/*
 * Writes the generated rows table by table through one connection and one open transaction. The
 * order follows the needs of later steps: the prices and costs of the goods and the card kinds of
 * the members stay in memory, and the sales draw on both without reading the database back. One
 * random generator feeds all the steps in turn, while the dates are counted back from the clock at
 * the time of the call. The accumulated figures on the members come last because they are summed
 * from the finished sales; a member without sales gets 0 and a null last sale.
 */
#pragma once
// A generated shop for the seeding tool and the benchmarks, shaped like a real one: a few
// administrators, rules and gifts, thousands of goods in categories with their purchases, members
// of every card kind who join over the years, and their sales in time order with one to five goods
// lines each; a tenth of all sales go to the walk-in card; stored-value and count-card recharges
// and gift exchanges come in proportion; one member in ten has a reminder that falls due every day,
// as many one that fell due once, years ago. Fixed random seed: the same call gives the same shop.

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <cmath>
#include <vector>

#include "platform/db.h"

namespace seeding {

// Turns a zero-based index into a card number padded to eight digits: 0 gives 00000001 and 41
// gives 00000042. The benchmark calls it as well to find members by index, so both sides must keep
// the same numbering.
inline QString cardNo(int i) {
    return QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
}

// Per 1,000 sales.
constexpr int kWalkInPerMille = 100;
// These three rates do two jobs: their sum, 80 per 1,000, sets how many journal rows are written,
// and their sizes split those rows among the three kinds.
constexpr int kRechargesPerMille = 50;
constexpr int kCountRechargesPerMille = 20;
constexpr int kExchangesPerMille = 10;
// Also sets the number of purchase rows: 3000 goods, 4 a year, 3 years make 36,000.
constexpr int kGoods = 3000;
// With 100,000 members this gives 20,000 reminders, 10,000 of them weekly.
constexpr int kMembersPerReminder = 5;  // half of the reminders fall due every day
// Counted as 365 days each, so the shop's history is 1,095 days long.
constexpr int kYears = 3;

namespace detail {

// Rounds a non-negative amount to two decimals, halves upwards: 1.237 becomes 123.7, then 124.2,
// is floored to 124 and gives 1.24.
inline double cents(double v) {
    return std::floor(v * 100 + 0.5) / 100;
}

// What is remembered of a goods row after its insert. The position in the vector equals the
// running number in the goods code.
struct Goods {
    QString id;
    double price;
    double cost;
    bool special;
};

// The purchases draw from the first two names only, the other steps from all four, so the order
// matters. The last three are inserted by fill() itself with the same spelling.
inline const char* const kAdmins[] = {"admin", "店长", "收银一", "收银二"};

}  // namespace detail

// Fills an empty shop in one transaction; false (with the database's error) on a failed write.
inline bool fill(db::Database& d, int members, int sales, QString* error) {
    using namespace detail;
    // The lengths of these tables are repeated as plain numbers where an entry is drawn (20 for
    // surnames, 30 for categories and so on). An entry added or removed here needs the matching
    // number changed too, or the draw misses entries or reads past the end.
    static const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄",
                                            "赵", "吴", "周", "徐", "孙", "马", "朱",
                                            "胡", "郭", "何", "高", "林", "罗"};
    static const char* const kGiven[] = {"伟", "芳", "娜", "秀英", "敏",   "静", "丽",
                                         "强", "磊", "军", "洋",   "勇",   "艳", "杰",
                                         "娟", "涛", "明", "超",   "秀兰", "霞"};
    static const char* const kStreets[] = {"人民路", "解放路", "中山路",
                                           "建设路", "和平街", "新华路"};
    static const char* const kJobs[] = {"教师", "医生", "个体", "学生", "工程师", "", "", ""};
    // The last three are names of rows inserted below into xiaofeifanxian and chongzhifanxian, and
    // the members refer to them by this text. The first has no row in either table.
    static const char* const kCzk[] = {"*qujian*", "满百返五", "满千返八十", "充值送一成"};
    static const char* const kJck[] = {"洗车十次", "洗车卡"};
    static const char* const kCategories[] = {
        "饮料", "零食", "日用", "粮油", "调味", "冷冻", "乳品", "烟酒", "文具", "洗护",
        "家电", "五金", "玩具", "服饰", "鞋帽", "水果", "蔬菜", "肉禽", "水产", "烘焙",
        "茶叶", "保健", "母婴", "宠物", "花卉", "图书", "数码", "厨具", "床品", "杂货"};
    static const char* const kUnits[] = {"瓶", "袋", "盒", "件", "斤", "包", "个", ""};
    static const char* const kGifts[] = {"保温杯", "雨伞", "毛巾", "购物袋", "抽纸",
                                         "电影票", "餐具", "台历", "钥匙扣", "水杯"};
    // Whether a write went through; its failure's words go to `error`.
    auto keep = [&](const db::Done& written) {
        // Touches the caller's string only on failure, so it must point to a real string. Callers
        // return at once on false, which keeps the commit at the end out of reach.
        if (written.failed()) *error = written.error();
        return !written.failed();
    };

    // Each draw moves the generator on, so one draw added, dropped or moved changes everything
    // generated after it.
    QRandomGenerator rnd(20261217);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start = now.addDays(-kYears * 365);
    // About 94.6 million seconds. Times are spread as span * i / count, multiplied first and in 64
    // bits: a million sales reach about 9.5e13, far beyond an int.
    const qint64 span = start.secsTo(now);
    // Without an open transaction SQLite would commit after every insert, which is far slower for
    // rows in the millions.
    db::Transaction t(d);
    if (!keep(d.execScript(
            "INSERT INTO admintb (adminname, adminpwd, adminper) VALUES "
            "('店长', '*nopwd*', '1111111111'), ('收银一', '*nopwd*', '1111101110'), "
            "('收银二', '*nopwd*', '1111101110');"
            "INSERT INTO mberlv (lvname, lvup, lvdown, zkl) VALUES ('普通会员', 0, 999, 100),"
            "('银卡会员', 1000, 2999, 95), ('金卡会员', 3000, 99999999, 90);"
            "INSERT INTO xiaofeifanxian (name, yuan1, yuan2) VALUES ('满百返五', 100, 5),"
            "('满千返八十', 1000, 80);"
            "INSERT INTO chongzhifanxian (name, bili) VALUES ('充值送一成', 10);"
            "INSERT INTO recr (up, down, bl) VALUES (100, 499.99, 5), (500, 100000, 10);"
            "INSERT INTO jckfangan (name, yuan, cishu) VALUES ('洗车十次', 200, 10), "
            "('洗车卡', 50, 2);"
            "INSERT INTO xfjf (yuan) VALUES (10), (20);")))
        return false;
    // Gift g costs 200 + 100 * g points, from 200 for G01 to 1100 for G10. The exchanges below
    // repeat this formula, so the two must change together.
    for (int g = 0; g < 10; ++g)
        if (!keep(d.exec("INSERT INTO exgd (id, gdname, ndscr, kc) VALUES (?, ?, ?, ?)",
                         QStringLiteral("G%1").arg(g + 1, 2, 10, QLatin1Char('0')),
                         QString::fromUtf8(kGifts[g]), 200 + 100 * g, 1000)))
            return false;

    // Goods in categories; prices from a yuan to a few hundred, most of them cheap.
    std::vector<Goods> goods;
    db::Query cat = d.prepare("INSERT INTO splb (id, name) VALUES (?, ?)");
    for (int c = 0; c < 30; ++c) {
        // The statement is prepared once and run many times; the reset makes it ready for new
        // values before the next round.
        cat.reset();
        if (!keep(cat.bind(QStringLiteral("%1").arg(c + 1, 2, 10, QLatin1Char('0')))
                      .bind(QString::fromUtf8(kCategories[c]))
                      .exec()))
            return false;
    }
    db::Query sp = d.prepare(
        "INSERT INTO sptb (id, name, danwei, xsdj, jhdj, kc, zdzk, lb, tsjf) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int g = 0; g < kGoods; ++g) {
        const int c = rnd.bounded(30);
        // The exponent is spread evenly from 0 to 6, so prices run from 1.50 to about 605, and
        // half of them lie below about 30.
        const double price = cents(std::exp(rnd.generateDouble() * 6) * 1.5);
        const bool special = rnd.bounded(50) == 0;
        // The code is the two-digit category followed by the running number: category index 2 and
        // g = 17 give 0300017. The running number alone keeps codes unique. The cost is 60 to 85
        // percent of the price.
        goods.push_back({QStringLiteral("%1%2")
                             .arg(c + 1, 2, 10, QLatin1Char('0'))
                             .arg(g, 5, 10, QLatin1Char('0')),
                         price, cents(price * (0.6 + rnd.generateDouble() * 0.25)), special});
        sp.reset();
        if (!keep(sp.bind(goods.back().id)
                      .bind(QString::fromUtf8(kCategories[c]) + QStringLiteral("商品%1").arg(g))
                      .bind(kUnits[rnd.bounded(8)])
                      .bind(price)
                      .bind(goods.back().cost)
                      .bind(double(rnd.bounded(500)))
                      .bind(rnd.bounded(4) == 0 ? 85.0 : 0.0)
                      .bind(QStringLiteral("%1").arg(c + 1, 2, 10, QLatin1Char('0')))
                      .bind(special ? 2 : -1)
                      .exec()))
            return false;
    }
    // Purchases every few months per goods, and now and then a return.
    db::Query jt = d.prepare(
        "INSERT INTO jttb (spid, jt, jtnum, num, theadmin, ps, createtime) "
        "VALUES (?, ?, ?, ?, ?, '', ?)");
    // The rows lie about 44 minutes apart and pick their goods at random, so a goods item gets 12
    // on average. One in twenty is a return of 1 to 10 pieces; the others bring in 20 to 219. The
    // num value is drawn on its own and does not follow from earlier rows.
    for (int i = 0; i < kGoods * 4 * kYears; ++i) {
        const bool in = rnd.bounded(20) != 0;
        const double n = double(in ? 20 + rnd.bounded(200) : 1 + rnd.bounded(10));
        jt.reset();
        if (!keep(jt.bind(goods[std::size_t(rnd.bounded(kGoods))].id)
                      .bind(in)
                      .bind(n)
                      .bind(double(rnd.bounded(500)))
                      .bind(kAdmins[rnd.bounded(2)])
                      .bind(db::toText(start.addSecs(span * i / (kGoods * 4 * kYears))))
                      .exec()))
            return false;
    }

    // Members join evenly over the years, in card-number order.
    std::vector<int> kinds(std::size_t(std::max(members, 0)));
    // The values are bound by position, so the calls below must follow the order of the question
    // marks. Columns with a fixed value in the SQL, such as allcon, take no bind.
    db::Query ins = d.prepare(
        "INSERT INTO mber (id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, guoqi, autoup, "
        "yushu, allcon, createtime, theadmin, jieshaoren, pwd, sex, bday, tel, addr, email, dwzy, "
        "zjlx, zjhm, ps) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, NULL, ?, ?, ?, '', ?, "
        "?, ?, ?, ?, ?, '身份证', ?, ?)");
    for (int i = 0; i < members; ++i) {
        // The second draw splits the 45 percent left by the first: about 55 percent get 0, 34
        // percent get 1 and 11 percent get 2.
        const int tp = rnd.bounded(100) < 55 ? 0 : (rnd.bounded(100) < 75 ? 1 : 2);
        // Kept for the sales, which must know the card kind to choose their form.
        kinds[std::size_t(i)] = tp;
        const QString name = QString::fromUtf8(kSurnames[rnd.bounded(20)]) +
                             QString::fromUtf8(kGiven[rnd.bounded(20)]);
        // With four members they join at 0, 1/4, 1/2 and 3/4 of the span. The sales invert this
        // formula to learn how many had joined, so the two belong together.
        const QDateTime created = start.addSecs(span * i / std::max(members, 1));
        const bool expires = rnd.bounded(10) == 0;
        ins.reset();
        ins.bind(cardNo(i)).bind(tp).bind(name).bind(qint64(rnd.bounded(5000)));
        // A value that does not apply is bound as null and not skipped, since a skipped bind would
        // move the later ones into the wrong columns.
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
        // One card in fifty gets state 0. An expiring card ends 365 days after joining, so those
        // that joined more than a year ago are already past their date.
        ins.bind(rnd.bounded(50) != 0).bind(expires);
        if (expires)
            ins.bind(db::toText(created.date().addDays(365)));
        else
            ins.bindNull();
        // The introducer is drawn from lower indexes, so it is someone who joined earlier; the
        // first member has none, which also avoids a draw from an empty range. Birthdays stop at
        // day 28 so that the date exists in every month.
        ins.bind(db::toText(created))
            .bind(kAdmins[rnd.bounded(4)])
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
        if (!keep(ins.exec())) return false;
    }

    // Sales in time order, each to the walk-in card or to a member who had joined by then.
    db::Query con = d.prepare(
        "INSERT INTO con (userid, contp, xiaofei, conscr, ps, createtime, theadmin, czkzf) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    db::Query line = d.prepare(
        "INSERT INTO xiangxi (conid, spid, danjia, shuliang, heji, jhj, theadmin, createtime) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Holds a goods line until its sale has been inserted, because the line needs the sale's id.
    // The pointer stays valid since the goods vector no longer grows.
    struct Line {
        const Goods* g;
        double unit, qty, total;
    };
    std::vector<Line> lines;
    for (int i = 0; i < sales; ++i) {
        const qint64 at = span * i / std::max(sales, 1);
        // Up to 59 seconds are added at random. A million sales lie about 94 seconds apart, so
        // they still come out in time order.
        const QString when = db::toText(start.addSecs(at + rnd.bounded(60)));
        const QString admin = QString::fromUtf8(kAdmins[rnd.bounded(4)]);
        // Halfway through the span, 100,000 members give 50,000 joined, and the draw takes an
        // index below that. At the very start the count is 0 and is raised to 1, which picks the
        // member who joined at that moment.
        const int joined = int(qint64(members) * at / std::max<qint64>(span, 1));
        // Without members every sale is a walk-in one, and the index of -1 is never used to look
        // up a kind.
        const bool walkIn = members == 0 || rnd.bounded(1000) < kWalkInPerMille;
        const int m = walkIn ? -1 : rnd.bounded(std::max(joined, 1));
        const int tp = walkIn ? 0 : kinds[std::size_t(m)];
        con.reset();
        con.bind(walkIn ? QStringLiteral("0000") : cardNo(m)).bind(tp);
        // Here xiaofei holds one to three uses instead of money, and the update at the end sums
        // them into allcon in the same way.
        if (tp == 2) {  // count-card uses carry no goods
            con.bind(double(1 + rnd.bounded(3))).bind(0).bind(QString()).bind(when).bind(admin);
            if (!keep(con.bind(0.0).exec())) return false;
            continue;
        }
        lines.clear();
        // One member sale in three gets 5 percent off, on all of its lines alike.
        const double factor = walkIn ? 1 : (rnd.bounded(3) == 0 ? 0.95 : 1);
        double sum = 0;
        for (int n = 1 + rnd.bounded(5); n > 0; --n) {
            // Squaring the draw favours low indexes: 0.5 gives 750, so half of the lines fall on
            // the first quarter of the goods. The minimum keeps the index inside the vector.
            const Goods& g = goods[std::size_t(std::min(
                kGoods - 1, int(std::pow(rnd.generateDouble(), 2) * kGoods)))];  // favourites
            const double qty = double(1 + rnd.bounded(3));
            // The unit price is rounded before it is multiplied, so the stored line adds up: 10.55
            // at 0.95 becomes 10.02, and three pieces make 30.06, not 30.07.
            const double unit = cents(g.price * factor);
            lines.push_back({&g, unit, qty, cents(unit * qty)});
            sum += lines.back().total;
        }
        // Adding doubles leaves tiny errors; rounding once more makes the sale equal the sum of
        // its lines to the cent.
        const double xiaofei = cents(sum);
        // Members get one point per full 5 yuan, the fraction cut off: 47.90 gives 9. For kind 1
        // the whole amount also goes into czkzf.
        con.bind(xiaofei)
            .bind(qint64(walkIn ? 0 : xiaofei / 5))
            .bind(rnd.bounded(50) == 0 ? QStringLiteral("会员自带购物袋") : QString())
            .bind(when)
            .bind(admin)
            .bind(tp == 1 ? xiaofei : 0.0);
        if (!keep(con.exec())) return false;
        // Must be read before the goods lines are inserted, as their inserts would replace it.
        const qint64 conid = d.lastInsertId();
        for (const Line& l : lines) {
            line.reset();
            if (!keep(line.bind(conid)
                          .bind(l.g->id)
                          .bind(l.unit)
                          .bind(l.qty)
                          .bind(l.total)
                          .bind(l.g->cost)
                          .bind(admin)
                          .bind(when)
                          .exec()))
                return false;
        }
    }

    // Recharges and exchanges over the same years, in proportion to the sales.
    db::Query rec = d.prepare(
        "INSERT INTO rectb (userid, qian, hou, createtime, theadmin) VALUES (?, ?, ?, ?, ?)");
    db::Query jck = d.prepare(
        "INSERT INTO jckcztb (userid, yuan, cishu, createtime, theadmin) VALUES (?, ?, ?, ?, ?)");
    db::Query ex = d.prepare(
        "INSERT INTO extb (exuserid, exgd, shuliang, exscr, extime, theadmin) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    // A million sales give 80,000 rows. Twelve sales or fewer give 0, and then the loop below does
    // not run and never divides by it.
    const int journal =
        qint64(sales) * (kRechargesPerMille + kCountRechargesPerMille + kExchangesPerMille) / 1000;
    // These rows are history only: the points, balance and count drawn for the member at joining
    // are left as they were.
    for (int i = 0; i < journal && members > 0; ++i) {
        const qint64 at = span * i / journal;
        const QString when = db::toText(start.addSecs(at + rnd.bounded(60)));
        const int joined = std::max(1, int(qint64(members) * at / std::max<qint64>(span, 1)));
        const int m = rnd.bounded(joined);
        const QString admin = QString::fromUtf8(kAdmins[rnd.bounded(4)]);
        // A number from 0 to 79: below 50 is a stored-value recharge, 50 to 69 a count-card
        // recharge, the rest a gift exchange. The shares therefore hold on average, not exactly.
        const int pick =
            rnd.bounded(kRechargesPerMille + kCountRechargesPerMille + kExchangesPerMille);
        if (pick < kRechargesPerMille) {
            // Whole hundreds from 100 to 2000; from 500 on, hou is 10 percent higher, so 500 is
            // stored with 550 and 400 with 400.
            const double qian = 100.0 * (1 + rnd.bounded(20));
            rec.reset();
            if (!keep(rec.bind(cardNo(m))
                          .bind(qian)
                          .bind(qian >= 500 ? qian * 1.1 : qian)
                          .bind(when)
                          .bind(admin)
                          .exec()))
                return false;
        } else if (pick < kRechargesPerMille + kCountRechargesPerMille) {
            // Sold in the blocks of the first jckfangan row, 10 uses for 200: three blocks are 600
            // yuan and 30 uses.
            const int blocks = 1 + rnd.bounded(3);
            jck.reset();
            if (!keep(jck.bind(cardNo(m))
                          .bind(200.0 * blocks)
                          .bind(10 * blocks)
                          .bind(when)
                          .bind(admin)
                          .exec()))
                return false;
        } else {
            // Two pieces of the gift at index 3 cost (200 + 300) * 2 = 1000 points.
            const int g = rnd.bounded(10);
            const int n = 1 + rnd.bounded(2);
            ex.reset();
            if (!keep(ex.bind(cardNo(m))
                          .bind(QString::fromUtf8(kGifts[g]))
                          .bind(n)
                          .bind((200 + 100 * g) * n)
                          .bind(when)
                          .bind(admin)
                          .exec()))
                return false;
        }
    }
    // Reminders: weekly on every weekday, or once on a day long past.
    db::Query tx = d.prepare(
        "INSERT INTO txtb (mberid, con, fangshi, shijian, zhuangtai, jieguo, theadmin) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Fewer than five members give no reminders, so the draw of a card never meets an empty range.
    // Cards are drawn independently, and one may come up more than once.
    for (int i = 0; i < members / kMembersPerReminder; ++i) {
        // Even rows are weekly and list all seven weekday digits; odd rows carry one date from the
        // first year of the span, at least two years back.
        const bool weekly = i % 2 == 0;
        const bool contacted = rnd.bounded(4) == 0;
        tx.reset();
        if (!keep(tx.bind(cardNo(rnd.bounded(members)))
                      .bind(weekly ? QStringLiteral("每周回访，询问用后感受")
                                   : QStringLiteral("生日祝福"))
                      .bind(weekly ? 1 : 0)
                      .bind(weekly ? QStringLiteral("0123456")
                                   : start.date().addDays(rnd.bounded(365)).toString(Qt::ISODate))
                      .bind(contacted)
                      .bind(contacted ? QStringLiteral("已回访") : QString())
                      .bind(kAdmins[rnd.bounded(4)])
                      .exec()))
            return false;
    }
    // What the main window keeps on each member: the accumulated consumption and the last sale.
    if (!keep(
            d.execScript("UPDATE mber SET allcon = (SELECT round(total(xiaofei), 2) FROM con "
                         "WHERE con.userid = mber.id), lastcon = (SELECT max(createtime) FROM con "
                         "WHERE con.userid = mber.id)")))
        return false;
    // The commit can fail as well, and its error reaches the caller in the same way as that of a
    // write.
    if (!keep(t.commit())) return false;
    return true;
}

}  // namespace seeding
