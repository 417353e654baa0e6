/*
 * Runs a weighted mix of shop operations, each in the order plan, ledger, commit. A planner works
 * out the outcome in memory with the shop's own rule functions, puts the differences into the
 * Intent and hands back a closure, which step() runs once the intent is written. Except for a
 * deletion, the token is also stored in a text field of the row the commit writes, which ties the
 * ledger line to the shop. The id lists and settings are read once in the constructor, the rows a
 * plan depends on afresh each time.
 */
#include "crash/worker.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "core/settingsstore.h"
#include "core/shared.h"
#include "members/member.h"
#include "members/memberstore.h"
#include "members/rechargerules.h"
#include "members/rechargestore.h"
#include "platform/db.h"
#include "sales/countuserules.h"
#include "sales/countusestore.h"
#include "sales/exchangerules.h"
#include "sales/exchangestore.h"
#include "sales/recordstore.h"
#include "sales/refund.h"
#include "sales/salerules.h"
#include "sales/salestore.h"
#include "settings/goodsstore.h"

namespace crash {

namespace {

QStringList ids(db::Database& d, const char* sql) {
    QStringList out;
    for (db::Query q = d.select(QString::fromLatin1(sql)); q.next();) out << q.textAt(0);
    return out;
}

// The referrer is credited only while it is a member.
void credit(db::Database& d, Intent& in, const QString& referrer, qint64 gain) {
    // The gain is added, not assigned, because the map may already hold a change for the same
    // card. Testing before operator[] keeps an empty entry for a non-member out of the intent.
    if (!referrer.isEmpty() && gain != 0 && memberstore::exists(d, referrer) == true)
        in.members[referrer].scr += gain;
}

}  // namespace

Worker::Worker(db::Database& d, const QString& ledger, const QString& run, quint32 seed)
    : d_(d), run_(run), rnd_(seed) {
    fd_ = ::open(QFile::encodeName(ledger).constData(), O_RDWR | O_APPEND | O_CREAT, 0600);
    // A line the last kill cut short stays alone on its line, never joined to the next one.
    if (fd_ >= 0) {
        const off_t size = ::lseek(fd_, 0, SEEK_END);
        char last = '\n';
        // A ledger ending in a half-written intent gets a line break first, so decode() meets the
        // fragment as a line without its closing "end" and rejects it alone. In an empty file last
        // keeps its initial line break and nothing is written.
        if (size > 0 && ::pread(fd_, &last, 1, size - 1) == 1 && last != '\n')
            if (::write(fd_, "\n", 1) != 1) fd_ = -1;
    }
    settings_ = settingsstore::load(d).value_or({}).settings;
    // The walk-in card is left out: sale() picks it by itself and records a reset for it, but
    // exchange() draws from points_ too. pick() indexes without an emptiness test, so the seeded
    // shop has to supply rows for these lists.
    points_ = ids(d, "SELECT id FROM mber WHERE tp = 0 AND id <> '0000'");
    storedValue_ = ids(d, "SELECT id FROM mber WHERE tp = 1");
    countCards_ =
        ids(d, "SELECT id FROM mber WHERE tp = 2 AND cishu IS NOT NULL AND fangshi IS NOT NULL");
    goods_ = ids(d, "SELECT id FROM sptb");
    gifts_ = ids(d, "SELECT id FROM exgd");
    // The weights add up to 92, so a sale comes up 40 times in 92.
    kinds_ = {{40, [this](Intent& in) { return sale(in); }},
              {10, [this](Intent& in) { return czkRecharge(in); }},
              {8, [this](Intent& in) { return jckRecharge(in); }},
              {8, [this](Intent& in) { return countUse(in); }},
              {6, [this](Intent& in) { return exchange(in); }},
              {12, [this](Intent& in) { return deletion(in); }},
              {8, [this](Intent& in) { return movement(in); }}};
}

Worker::~Worker() {
    if (fd_ >= 0) ::close(fd_);
}

// Appends one line and loops because write() may take only part of it. No flush to disk is needed
// against SIGKILL: what write() has accepted is in the kernel and outlives the process.
bool Worker::write(const Intent& in) {
    const QByteArray line = (in.encode() + QLatin1Char('\n')).toUtf8();
    qint64 done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.constData() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool Worker::step() {
    int total = 0;
    for (const Kind& k : kinds_) total += k.weight;
    int r = rnd_.bounded(total);
    const Kind* kind = &kinds_.front();
    for (const Kind& k : kinds_) {
        // Walks down the weights: a draw of 45 passes the sale (45 - 40 = 5) and then falls under
        // the 10 of the stored-value recharge.
        if (r < k.weight) {
            kind = &k;
            break;
        }
        r -= k.weight;
    }
    Intent in;
    // next_ starts at 0 in each process, so the run number is what keeps tokens apart: op3-0 and
    // op4-0. The op prefix is what deletion() searches for.
    in.token = QStringLiteral("op%1-%2").arg(run_).arg(next_++);
    const Commit commit = kind->plan(in);
    if (!commit) return true;
    // Intent first, commit second: a kill between the two leaves an intent without rows, which can
    // be recognised as not done. The other order could leave rows that no intent explains.
    if (!write(in)) return false;
    commit();
    return true;
}

Worker::Commit Worker::sale(Intent& in) {
    const int who = rnd_.bounded(10);
    const QString id = who == 0 ? kWalkInId : pick(who < 6 ? points_ : storedValue_);
    const auto m = memberstore::load(d_, id);
    if (!m) return {};
    sale::Order o;
    std::vector<double> totals;
    for (int i = 0, n = 1 + rnd_.bounded(3); i < n; ++i) {
        const auto g = goodsstore::goods(d_, pick(goods_));
        if (!g) return {};
        const double qty = 1 + rnd_.bounded(3);
        const sale::PricedLine p = sale::priceLine(1.0f, g->xsdj, g->zdzk, qty);
        o.lines.push_back({g->id, p.unit, qty, p.total});
        totals.push_back(p.total);
        // Subtracted, since the same goods may be drawn for more than one line: 2 and then 3
        // pieces give -5.
        in.goods[g->id] -= static_cast<qint64>(qty);
    }
    o.storedValue = m->tp != CardKind::Jfk;
    o.walkIn = id == kWalkInId;
    o.A = sale::goodsTotal(totals);
    o.R = Round2(o.A);
    o.cardEarns = sale::cardEarns(m->tp, settings_.OpCzk);
    o.T = settings_.startjf();
    o.Y = settings_.howm();
    o.schemes = settings_.XffxList;
    o.referrerRule = settings_.chMberjf;
    o.N = settings_.mberjfv();
    const double bal = m->bal.value_or(0);
    if (o.storedValue && o.R > bal) o.cardPart = bal;  // Yes to the short-balance question
    const auto goods = salestore::goodsLookup(d_, o.lines);
    if (goods.failed()) return {};
    const sale::Plan p = sale::plan(o, salestore::stateOf(*m), *goods);
    if (!p.refusal.isEmpty()) return {};
    Delta& md = in.members[id];
    md.reset = o.walkIn;
    if (!o.walkIn) {
        md.scr = p.settled.after.scr - m->scr;
        // Each balance is rounded to whole cents before the subtraction, so the difference is an
        // exact integer: 12.35 and 10.10 give 1235 - 1010 = 225.
        md.balCents = cents(p.settled.after.bal) - cents(bal);
    }
    credit(d_, in, p.referrer, p.referrerGain);
    in.proof = Proof::Con;
    in.lines = static_cast<int>(o.lines.size());
    salestore::Sale s;
    s.userid = id;
    s.contp = m->tp;
    s.ps = in.token;
    s.now = s.createtime = QDateTime::currentDateTime();
    s.admin = QStringLiteral("admin");
    s.order = std::move(o);
    // The closure holds its own copy of s because it runs after this function has returned. The
    // result is dropped, as the rows in the shop decide whether the operation counts.
    return [this, s] { (void)salestore::commitSale(d_, s); };
}

Worker::Commit Worker::czkRecharge(Intent& in) {
    const QString id = pick(storedValue_);
    const auto m = memberstore::load(d_, id);
    if (!m) return {};
    const double paid = 10 + rnd_.bounded(490);
    const double credit = recharge::czkCredit(
        recharge::czkScheme(m->fangshi.value_or(QString()), settings_), settings_.lvRec, paid);
    rechargestore::CzkRecharge r;
    r.id = id;
    r.rules = recharge::czkPointRules(settings_);
    r.now = QDateTime::currentDateTime();
    // The token travels as the admin name, the field Proof::Rectb points to.
    r.admin = in.token;
    r.qian = paid;
    r.hou = credit;
    const double bal = m->bal.value_or(0);
    const recharge::Plan p =
        recharge::planCzk({bal, m->cishu, m->scr, m->jieshaoren}, credit, r.rules);
    if (p.stop != recharge::Stop::None) return {};
    in.members[id].scr = p.scr - m->scr;
    in.members[id].balCents = cents(p.bal) - cents(bal);
    // Qualified because the local amount credit hides the function of that name.
    if (p.toReferrer) crash::credit(d_, in, m->jieshaoren, p.referrerGain);
    in.proof = Proof::Rectb;
    return [this, r] { (void)rechargestore::commitCzk(d_, r); };
}

Worker::Commit Worker::jckRecharge(Intent& in) {
    const QString id = pick(countCards_);
    const auto m = memberstore::load(d_, id);
    if (!m) return {};
    const recharge::JckSetup setup = recharge::jckSetup(m->fangshi.value_or(QString()), settings_);
    if (!setup.hasScheme || setup.cishu <= 0) return {};
    const qint64 blocks = 1 + rnd_.bounded(3);
    rechargestore::JckRecharge r;
    r.id = id;
    r.rules = recharge::jckPointRules(settings_);
    r.now = QDateTime::currentDateTime();
    r.admin = in.token;
    r.yuan = blocks * setup.yuan;
    r.uses = blocks * setup.cishu;
    const recharge::Plan p = recharge::planJck(
        {m->bal.value_or(0), m->cishu, m->scr, m->jieshaoren}, r.uses, r.yuan, r.rules);
    if (p.stop != recharge::Stop::None) return {};
    in.members[id].scr = p.scr - m->scr;
    in.members[id].cishu = p.cishu - m->cishu.value_or(0);
    if (p.toReferrer) credit(d_, in, m->jieshaoren, p.referrerGain);
    in.proof = Proof::Jckcztb;
    return [this, r] { (void)rechargestore::commitJck(d_, r); };
}

Worker::Commit Worker::countUse(Intent& in) {
    const QString id = pick(countCards_);
    const auto m = memberstore::load(d_, id);
    if (!m || m->cishu.value_or(0) < 1) return {};
    countusestore::Use u;
    u.id = id;
    // At most what the card holds: 2 uses left give a draw of 1 or 2. The test above keeps the
    // bound at 1 or more.
    u.uses = 1 + rnd_.bounded(static_cast<int>(std::min<qint64>(3, *m->cishu)));
    if (countuse::check(static_cast<double>(u.uses), *m->cishu) != countuse::Refusal::None)
        return {};
    u.ps = in.token;
    u.now = QDateTime::currentDateTime();
    u.admin = QStringLiteral("admin");
    in.members[id].cishu = -u.uses;
    in.proof = Proof::Con;
    // Tells this apart from a sale, which is proved in con too but has goods lines; the default -1
    // would state no number.
    in.lines = 0;
    return [this, u] { (void)countusestore::commitUse(d_, u); };
}

Worker::Commit Worker::exchange(Intent& in) {
    const QString id = pick(rnd_.bounded(2) ? points_ : storedValue_);
    const auto m = memberstore::load(d_, id);
    if (!m) return {};
    const auto found = exchangestore::findGifts(d_, pick(gifts_));
    if (found.failed() || found->empty()) return {};
    const Gift& g = found->front();
    exchangestore::Exchange x;
    x.userid = id;
    x.lines = {{g.id, g.gdname, g.ndscr, 1 + rnd_.bounded(2)}};
    x.admin = in.token;
    x.now = QDateTime::currentDateTime();
    const exchange::Verdict v =
        exchange::plan(x.lines, m->scr, [&](const QString& gid) -> std::optional<qint64> {
            if (gid == g.id) return g.kc;
            return std::nullopt;
        });
    if (!v.plan) return {};
    in.members[id].scr = v.plan->scr - m->scr;
    for (const exchange::StockAfter& s : v.plan->stock) in.gifts[s.id] = s.kc - g.kc;
    in.proof = Proof::Extb;
    return [this, x] { (void)exchangestore::commitExchange(d_, x); };
}

Worker::Commit Worker::deletion(Intent& in) {
    // A record of an earlier operation, from a random place of the table.
    db::Query q =
        d_.select(QStringLiteral("SELECT conid, ps, userid, contp, xiaofei, conscr, czkzf FROM con "
                                 "WHERE conid >= abs(random()) % (SELECT max(conid) FROM con) + 1 "
                                 "AND ps LIKE 'op%' LIMIT 1"));
    // Nothing comes back while no worker record exists; on an empty con, max(conid) is NULL and so
    // the comparison matches no row.
    if (!q.next()) return {};
    const qint64 conid = q.int64At(0);
    sale::RecordTaken taken{kindOf(q.int64At(3)), q.doubleAt(4), q.int64At(5), q.doubleAt(6)};
    const QString target = q.textAt(1);
    const auto m = memberstore::load(d_, q.textAt(2));
    if (!m) return {};
    const sale::RefundPlan p = sale::planRefund(taken, {m->scr, m->bal, m->cishu});
    if (!p.refusal.isEmpty()) return {};
    Delta& md = in.members[m->id];
    md.scr = p.after.scr - m->scr;
    // A balance or use count absent from the refund plan means no change. The intent names no
    // goods and no referrer, so the removal is expected to leave both alone.
    if (p.after.bal) md.balCents = cents(*p.after.bal) - cents(m->bal.value_or(0));
    if (p.after.cishu) md.cishu = *p.after.cishu - m->cishu.value_or(0);
    in.proof = Proof::Deleted;
    in.target = target;
    return [this, conid] { (void)recordstore::remove(d_, conid); };
}

Worker::Commit Worker::movement(Intent& in) {
    goodsstore::Movement mv;
    mv.spid = pick(goods_);
    mv.qty = 1 + rnd_.bounded(20);
    mv.purchase = rnd_.bounded(2) == 0;
    mv.admin = QStringLiteral("admin");
    mv.ps = in.token;
    mv.at = QDateTime::currentDateTime();
    in.goods[mv.spid] = mv.purchase ? static_cast<qint64>(mv.qty) : -static_cast<qint64>(mv.qty);
    in.proof = Proof::Jttb;
    return [this, mv] { (void)goodsstore::recordMovement(d_, mv); };
}

}  // namespace crash
