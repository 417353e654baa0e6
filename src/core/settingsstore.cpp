/*
 * Carries the shop's settings between the database and a Settings value. Loading takes the key
 * table into memory once, then walks the rule tables; saving checks the whole numbers first, then
 * rewrites everything inside one transaction. Reader and Writer both remember their first database
 * failure and turn later calls into no-ops, so the long lists of calls run unchecked and the
 * outcome is looked at once at the end. A missing key row is not such a failure: it is only
 * flagged, and the work goes on.
 */
#include "core/settingsstore.h"

#include <QHash>
#include <optional>

#include "core/paths.h"
#include "core/sysinfo.h"
#include "platform/db.h"
#include "platform/numbers.h"

namespace settingsstore {

namespace {

const QString kYes = QStringLiteral("yes");

// An option index stored as text: digits only, at most `max`.
std::optional<int> optionIndex(const QString& value, int max) {
    // Blanks around the digits are accepted, a sign is not: " 2 " gives 2, "-1" gives nothing, and
    // "3" with a `max` of 2 gives nothing. Nine digits at most keep toInt() within an int.
    const QString t = value.trimmed();
    if (t.isEmpty() || t.size() > 9) return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    const int n = t.toInt();
    if (n > max) return std::nullopt;
    return n;
}

// Every key comes from one read of the table; a failed read stops the reading at once, so a
// locked file costs one wait, not one per key.
class Reader {
public:
    // Keys are stored in lower case, so callers must ask for them in lower case. If two rows share
    // a key, the one read last wins. Without `withKeys` the map stays empty and only rows() is of
    // use.
    Reader(db::Database& d, bool withKeys = true) : d_(d) {
        if (!withKeys) return;
        db::Query q = d_.select(QStringLiteral("SELECT infokey, keyvalue FROM sysinfo"));
        while (q.next()) keys_.insert(q.textAt(0).toLower(), q.textAt(1));
        if (!q.ok()) failure = q.failure();
    }
    // Nothing comes back in two cases, told apart by the members: after a failed read `error`
    // stays as it was, while a key that is absent sets it. Either way the caller's field keeps its
    // default.
    std::optional<QString> key(const char* k) {
        if (failure) return std::nullopt;
        const auto it = keys_.constFind(QString::fromLatin1(k));
        if (it == keys_.constEnd()) {
            error = true;
            return std::nullopt;
        }
        return *it;
    }
    // The match is exact, so a present row holding "Yes" or "" switches the field off even where
    // its default is true; only an absent row keeps the default.
    void flag(const char* k, bool& field) {
        if (auto v = key(k)) field = *v == kYes;
    }
    void text(const char* k, QString& field) {
        if (auto v = key(k)) field = *v;
    }
    // Runs a read over every row of a rule table, in list order.
    template <typename Fn>
    void rows(const char* sql, Fn&& onRow) {
        // Rows handed over before a read breaks off stay in the caller's list, so `failure` must
        // be checked before the list is used.
        if (failure) return;
        db::Query q = d_.select(QString::fromLatin1(sql));
        while (q.next()) onRow(q);
        if (!q.ok()) failure = q.failure();
    }
    bool error = false;                // a missing key or a value out of range
    std::optional<db::Error> failure;  // a read that failed

private:
    QHash<QString, QString> keys_;
    db::Database& d_;
};

// Writes in order and stops at the first failed statement; the caller rolls back.
class Writer {
public:
    Writer(db::Database& d) : d_(d) {}
    void key(const char* k, const QString& value) {
        // `done` is assigned only while it holds no failure, which is why it ends up with the
        // first one. A missing row leaves it untouched, so the writes after it still run.
        if (failed()) return;
        const auto w = sysinfo::update(d_, QString::fromLatin1(k), value);
        if (w.failed())
            done = w.failure();
        else if (w == sysinfo::Written::NoRow)
            missingKeys = true;
    }
    void flag(const char* k, bool on) { key(k, sysinfo::flag(on)); }
    template <typename... Args>
    void exec(const char* sql, const Args&... args) {
        if (failed()) return;
        done = d_.exec(QString::fromLatin1(sql), args...);
    }
    bool failed() const { return done.failed(); }
    bool missingKeys = false;
    db::Done done;  // the first failure

private:
    db::Database& d_;
};

void readGifts(Reader& r, std::vector<Gift>& gifts) {
    gifts.clear();
    r.rows("SELECT id, gdname, ndscr, kc FROM exgd ORDER BY rowid", [&](const db::Query& q) {
        gifts.push_back({q.text("id"), q.text("gdname"), q.toInt64("ndscr"), q.toInt64("kc")});
    });
}

// Whole numbers go to 32-bit columns; a value that does not fit stops the save.
QString outOfRange(const Settings& s) {
    // Names the first entry that does not fit, for instance a scheme of 5000000000 uses, and
    // returns an empty string when all fit.
    auto fits = [](qint64 v) { return num::fit32(v).has_value(); };
    for (const MemberLevel& lv : s.lvMberlv)
        if (!fits(lv.lower) || !fits(lv.upper))
            return QStringLiteral("会员等级[%1]的积分范围超出允许的数值。").arg(lv.name);
    for (const JckScheme& j : s.lvJck)
        if (!fits(j.cishu))
            return QStringLiteral("计次卡方案[%1]的次数超出允许的数值。").arg(j.name);
    for (const Gift& g : s.lvSp)
        if (!fits(g.ndscr) || !fits(g.kc))
            return QStringLiteral("兑换商品[%1]的积分或库存超出允许的数值。").arg(g.id);
    return QString();
}

}  // namespace

QString backupFolder(const QString& stored) {
    return stored == kDefPath ? paths::programFolder() + QStringLiteral("/dbbak/") : stored;
}

db::Read<Loaded> load(db::Database& d) {
    Settings s;
    Reader r(d);
    // The placeholder reads as an empty name, and save() turns an empty name back into the
    // placeholder.
    if (auto v = r.key("shopname"); v && *v != kNoName) s.txtShopName = *v;
    r.flag("scrmode", s.chMode[0]);
    r.flag("recmode", s.chMode[1]);
    r.flag("jckmode", s.chMode[2]);
    r.flag("autobakdb", s.chAutobak);
    r.text("baktime", s.txtTime);
    if (auto v = r.key("bakpath")) {
        if (*v == kDefPath) {
            // From the first load on, the row holds the absolute folder.
            s.BakPath = backupFolder(*v);
            // A failed write-back only raises the error flag; the absolute folder is still used
            // for this load.
            if (sysinfo::write(d, QStringLiteral("bakpath"), s.BakPath).failed()) r.error = true;
        } else {
            s.BakPath = *v;
        }
    }
    r.text("howm", s.txtYuan);
    r.flag("mberjf", s.chMberjf);
    r.text("mberjfv", s.txtMberjf);
    r.flag("tuijian", s.chTuijian);
    r.text("tuijianv", s.txtJl);
    r.text("startjf", s.txtStartJf);
    r.rows("SELECT yuan FROM xfjf ORDER BY rowid",
           [&](const db::Query& q) { s.ListMore.push_back(q.toDouble("yuan")); });
    r.flag("xiugai", s.chXiugai);
    r.flag("lxs", s.chKcweiling);
    r.flag("zlck", s.chZlck);
    r.rows("SELECT lvname, lvup, lvdown, zkl FROM mberlv ORDER BY rowid", [&](const db::Query& q) {
        s.lvMberlv.push_back(
            {q.text("lvname"), q.toInt64("lvup"), q.toInt64("lvdown"), q.toDouble("zkl")});
    });
    r.rows("SELECT up, down, bl FROM recr ORDER BY rowid", [&](const db::Query& q) {
        // The column `up` holds the lower bound and `down` the upper one; save() writes them the
        // same way round, so both places must change together.
        s.lvRec.push_back({q.toDouble("up"), q.toDouble("down"), q.toDouble("bl")});
    });
    r.flag("mustbep", s.Mustbep);
    // The limit of 2 keeps the cast within the enum. A bad value leaves Unset, which makes save()
    // skip the key, so the stored text survives until an option is chosen.
    if (auto v = r.key("czkjf")) {
        if (auto n = optionIndex(*v, 2))
            s.OpCzk = static_cast<CzkJf>(*n);
        else
            r.error = true;  // no option chosen
    }
    r.rows("SELECT name, yuan1, yuan2 FROM xiaofeifanxian ORDER BY rowid", [&](const db::Query& q) {
        s.XffxList.push_back({q.text("name"), q.toDouble("yuan1"), q.toDouble("yuan2")});
    });
    r.rows("SELECT name, bili FROM chongzhifanxian ORDER BY rowid", [&](const db::Query& q) {
        s.CzfxList.push_back({q.text("name"), q.toDouble("bili")});
    });
    r.flag("qujianfx", s.ChQjfx);
    r.rows("SELECT name, yuan, cishu FROM jckfangan ORDER BY rowid", [&](const db::Query& q) {
        s.lvJck.push_back({q.text("name"), q.toDouble("yuan"), q.toInt64("cishu")});
    });
    r.flag("jckpwd", s.chJckPwd);
    // There is no unset state here: a bad value falls back to None, and the next save writes "0"
    // in its place.
    if (auto v = r.key("jckjf")) {
        if (auto n = optionIndex(*v, 1))
            s.OpJck = static_cast<JckJf>(*n);
        else
            r.error = true;  // stays on the first option
    }
    readGifts(r, s.lvSp);
    // A failure takes precedence over the flag and discards the partly filled settings, so a
    // caller cannot mistake them for a complete load.
    if (r.failure) return *r.failure;
    return Loaded{std::move(s), r.error};
}

db::Read<std::vector<Gift>> loadGifts(db::Database& d) {
    Reader r(d, false);
    std::vector<Gift> gifts;
    readGifts(r, gifts);
    if (r.failure) return *r.failure;
    return gifts;
}

db::Result<Saved> save(db::Database& d, const Settings& s, const std::vector<Gift>* giftsRead) {
    Saved saved;
    // A refusal comes back as a successful result with its text filled in, so callers must look at
    // `refusal` as well as at failure. Checking before the transaction means there is nothing to
    // undo.
    saved.refusal = outOfRange(s);
    if (!saved.refusal.isEmpty()) return saved;

    db::Transaction t(d);
    if (!t.begun()) return t.begun().failure();
    // The gift stock as it stands now, read inside the transaction that rewrites it.
    GiftSave gifts{s.lvSp, {}};
    // Say 10 pieces were read and the table now holds 8: a list still showing 10 is written as 8,
    // and a typed 20 also gives way to 8, with the gift's code reported. A null `giftsRead` skips
    // the merge.
    if (giftsRead) {
        const auto now = loadGifts(d);
        if (now.failed()) return now.failure();
        gifts = MergeGiftStock(s.lvSp, *giftsRead, *now);
    }
    Writer w(d);
    w.key("shopname", s.txtShopName.isEmpty() ? kNoName : s.txtShopName);
    w.flag("scrmode", s.chMode[0]);
    w.flag("recmode", s.chMode[1]);
    w.flag("jckmode", s.chMode[2]);
    w.flag("autobakdb", s.chAutobak);
    w.key("baktime", s.txtTime);
    w.key("bakpath", s.BakPath);
    w.flag("mberjf", s.chMberjf);
    w.key("mberjfv", s.txtMberjf);
    w.flag("tuijian", s.chTuijian);
    w.key("tuijianv", s.txtJl);
    w.key("startjf", s.txtStartJf);
    w.key("howm", s.txtYuan);
    // Each rule table is emptied and refilled in list order, which is the order load() reads back
    // by rowid. An empty list therefore leaves an empty table.
    w.exec("DELETE FROM xfjf");
    for (double yuan : s.ListMore) w.exec("INSERT INTO xfjf (yuan) VALUES (?)", yuan);
    w.flag("xiugai", s.chXiugai);
    w.flag("lxs", s.chKcweiling);
    w.flag("zlck", s.chZlck);
    w.exec("DELETE FROM mberlv");
    // As with the recharge intervals, `lvup` takes the lower bound and `lvdown` the upper.
    for (const MemberLevel& lv : s.lvMberlv)
        w.exec("INSERT INTO mberlv (lvname, lvup, lvdown, zkl) VALUES (?, ?, ?, ?)", lv.name,
               lv.lower, lv.upper, lv.zkl);
    w.exec("DELETE FROM recr");
    for (const RechargeInterval& r : s.lvRec)
        w.exec("INSERT INTO recr (up, down, bl) VALUES (?, ?, ?)", r.lower, r.upper, r.bl);
    w.flag("mustbep", s.Mustbep);
    if (s.OpCzk != CzkJf::Unset) w.key("czkjf", QString::number(static_cast<int>(s.OpCzk)));
    w.exec("DELETE FROM xiaofeifanxian");
    for (const XffxItem& x : s.XffxList)
        w.exec("INSERT INTO xiaofeifanxian (name, yuan1, yuan2) VALUES (?, ?, ?)", x.name, x.yuan1,
               x.yuan2);
    w.exec("DELETE FROM chongzhifanxian");
    for (const CzfxItem& c : s.CzfxList)
        w.exec("INSERT INTO chongzhifanxian (name, bili) VALUES (?, ?)", c.name, c.bili);
    w.flag("qujianfx", s.ChQjfx);
    w.exec("DELETE FROM jckfangan");
    for (const JckScheme& j : s.lvJck)
        w.exec("INSERT INTO jckfangan (name, yuan, cishu) VALUES (?, ?, ?)", j.name, j.yuan,
               j.cishu);
    w.flag("jckpwd", s.chJckPwd);
    w.key("jckjf", s.OpJck == JckJf::None ? QStringLiteral("0") : QStringLiteral("1"));
    w.exec("DELETE FROM exgd");
    for (const Gift& g : gifts.rows)
        w.exec("INSERT INTO exgd (id, gdname, ndscr, kc) VALUES (?, ?, ?, ?)", g.id, g.gdname,
               g.ndscr, g.kc);

    // The Writer reports nothing by itself, so this check must stay ahead of the commit; otherwise
    // a table already emptied but not refilled would be made permanent.
    if (w.failed()) return w.done.failure();
    if (const db::Done c = t.commit(); !c) return c.failure();
    saved.missingKeys = w.missingKeys;
    saved.giftStockKept = gifts.stockKept;
    return saved;
}

}  // namespace settingsstore
