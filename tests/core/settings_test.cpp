/*
 * Checks the shop's settings from their rules to their storage: level and interval lookups on
 * plain lists, the merge of gift stock, saving and loading in the database, and the holder that
 * serves cached settings to the program. A save reaches the holder only after a reload, which also
 * updates the session and tells the listeners. The last part covers the installation file, which
 * is parsed into section/key pairs and read apart from the database. Many cases are tables that
 * set one rule against its neighbours, so a changed expectation usually means a changed rule.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/appdb.h"
#include "core/install.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "core/shared.h"
#include "core/sysinfo.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

// Each row holds a name, the lower and upper bound, both inclusive, and the rate. The list has an
// overlap at 100 to 150, a gap from 500 to 599, and two levels that share the top bound 999, so
// the row order decides several results.
const std::vector<MemberLevel> kLevels = {{"无卡用户", 0, 0, 100}, {"普通", 0, 99, 100},
                                          {"银卡", 100, 499, 95},  {"重叠", 50, 150, 90},
                                          {"金卡", 600, 999, 85},  {"同顶", 700, 999, 80}};

TEST(LevelLookupTest, EachReaderWalksByItsOwnRule) {
    // The three readers part at the edges. With 0 points only GetLvName names the built-in level,
    // the others pass over it. With 1000 points, above the top bound 999, GetLvName finds nothing
    // while the others fall back to the first level that reaches 999.
    struct Case {
        qint64 points;
        const char* lvName;   // GetLvName: first row, the built-in one included
        const char* mberLv;   // GetMberLv: shown in the panel
        const char* zkLevel;  // GetMberZkLevel: the rate of a sale; "" = none
    } cases[] = {
        {0, "无卡用户", "普通", "普通"},
        {99, "普通", "普通", "普通"},
        {120, "银卡", "银卡", "银卡"},        // overlap: the first row in list order
        {550, "", "不在积分规则范围内", ""},  // a gap
        {800, "金卡", "金卡", "金卡"},
        {1000, "", "金卡", "金卡"},  // above all: the first row with the largest upper bound
        {-5, "", "不在积分规则范围内", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetLvName(kLevels, c.points), QString(c.lvName)) << c.points;
        EXPECT_EQ(GetMberLv(kLevels, c.points), QString(c.mberLv)) << c.points;
        // A null pointer means that no level applies; it is turned into an empty name below so
        // that one column can describe both results.
        const MemberLevel* lv = GetMberZkLevel(kLevels, c.points);
        EXPECT_EQ(lv ? lv->name : QString(), QString(c.zkLevel)) << c.points;
    }
}

// A level whose "from" lies above its "to" holds no points, yet its "to" may be the top bound:
// points equal to that bound are not above every level.
TEST(LevelLookupTest, AnInvertedLevelHoldsNothingAtTheTopBound) {
    // The top bound is 1500, taken from the inverted row. 1200 lies above 999 but not above 1500,
    // so it counts as a gap; 1501 is the first value above every level and goes to the row that
    // owns the top bound.
    const std::vector<MemberLevel> levels = {
        {"无卡用户", 0, 0, 100}, {"普通", 0, 999, 95}, {"倒置", 2000, 1500, 80}};
    struct Case {
        qint64 points;
        const char* mberLv;
        const char* zkLevel;
    } cases[] = {
        {1200, "不在积分规则范围内", ""},
        {1500, "不在积分规则范围内", ""},
        {1501, "倒置", "倒置"},
        {2000, "倒置", "倒置"},
    };
    for (const Case& c : cases) {
        // GetLvName has no rule for points above the top, so it stays empty even where the other
        // two name the inverted level.
        EXPECT_EQ(GetLvName(levels, c.points), QString()) << c.points;
        EXPECT_EQ(GetMberLv(levels, c.points), QString(c.mberLv)) << c.points;
        const MemberLevel* lv = GetMberZkLevel(levels, c.points);
        EXPECT_EQ(lv ? lv->name : QString(), QString(c.zkLevel)) << c.points;
    }
}

// With no bound above zero, 10 points lie above every level but there is no level to fall back on,
// so the name is empty. 0 points are not above the bound and get the out-of-range text. An empty
// list behaves in the same way.
TEST(LevelLookupTest, NoBoundAboveZero) {
    const std::vector<MemberLevel> builtInOnly = {{"无卡用户", 0, 0, 100}};
    EXPECT_EQ(GetMberLv(builtInOnly, 10), QString());
    EXPECT_EQ(GetMberLv(builtInOnly, 0), QString("不在积分规则范围内"));
    EXPECT_EQ(GetMberZkLevel(builtInOnly, 10), nullptr);  // no rate of 0
    EXPECT_EQ(GetMberLv({}, 1), QString());
    EXPECT_EQ(GetMberLv({}, 0), QString("不在积分规则范围内"));
}

TEST(RecIntervalRatioTest, FirstHoldingIntervalElseTheTopOne) {
    // Rows hold from, to and ratio. 300 lies in both 100-499 and 300-400, and the earlier row
    // gives 5. 499.5 falls between 499 and 500 and earns nothing. 6000 exceeds the top bound 4999,
    // so the first row with that bound gives 15, not the later 99.
    const std::vector<RechargeInterval> rec = {
        {100, 499, 5}, {500, 999, 10}, {1000, 4999, 15}, {300, 400, 50}, {2000, 4999, 99}};
    struct Case {
        double paid, ratio;
    } cases[] = {{300, 5}, {500, 10}, {499.5, 0}, {50, 0}, {4999, 15}, {6000, 15}, {0, 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RecIntervalRatio(rec, c.paid), c.ratio) << c.paid;
    EXPECT_DOUBLE_EQ(RecIntervalRatio({}, 100), 0);
}

// Each gift of the list against the table as read and as it stands at the save.
TEST(MergeGiftStockTest, AStockChangedMeanwhileIsNeverOverwritten) {
    // A listed stock equal to the one read counts as untouched and takes the current value
    // silently: read 10, now 7, listed 10 writes 7. A typed stock is written only if the table has
    // not moved: read 10, now 7, listed 20 keeps 7 and reports the gift. Typing the very value
    // that now stands is no conflict.
    struct Case {
        const char* what;
        std::optional<qint64> read, now;  // the gift's stock in the table; none: no such gift
        qint64 listed, written;
        bool kept;  // the operator is told that the typed stock was not written
    } cases[] = {
        {"left as read, exchanged meanwhile", 10, 7, 10, 7, false},
        {"left as read, untouched meanwhile", 10, 10, 10, 10, false},
        {"typed, untouched meanwhile", 10, 10, 20, 20, false},
        {"typed, exchanged meanwhile", 10, 7, 20, 7, true},
        {"typed as it now stands", 10, 7, 7, 7, false},
        {"a new gift", std::nullopt, std::nullopt, 5, 5, false},
        {"a new code that exists now", std::nullopt, 9, 5, 5, false},
        {"gone meanwhile", 10, std::nullopt, 12, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the table with G1 present only when a stock is given. G1 stands second here but
        // first in the list, so gifts have to be matched by their code and not by position.
        auto table = [](std::optional<qint64> kc) {
            std::vector<Gift> t = {{"other", "水杯", 80, 3}};
            if (kc) t.push_back({"G1", "雨伞", 200, *kc});
            return t;
        };
        // The listed gift costs 300 points against 200 in the table: that change must be saved
        // even when the typed stock is not.
        const std::vector<Gift> list = {{"G1", "雨伞", 300, c.listed}, {"other", "水杯", 80, 3}};
        const GiftSave out = MergeGiftStock(list, table(c.read), table(c.now));
        ASSERT_EQ(out.rows.size(), 2u);
        EXPECT_EQ(out.rows[0], (Gift{"G1", "雨伞", 300, c.written}));
        // The result follows the order of the list, and the second gift passes through unchanged.
        EXPECT_EQ(out.rows[1], list[1]);
        EXPECT_EQ(out.stockKept, c.kept ? QStringList{"G1"} : QStringList());
    }
    EXPECT_EQ(
        GiftStockKeptMessage({"G1", "G 2"}),
        QString("编号为[G1]、[G 2]的兑换商品的库存数在修改期间已经变化，没有改为您填写的数量，"
                "其他设置已经保存。"));
}

class SettingsStoreTest : public ShopTest {
protected:
    db::Database& d() { return appdb::conn(); }
    // Every key and every rule row, for comparing before and after.
    QStringList dump() {
        // Gives the stored state as text, one line for each row. Rule tables are read by rowid, so
        // a changed order shows up as a difference; the keys are sorted, as their row order
        // carries no meaning. The ifnull is needed because joining a text with NULL gives NULL for
        // the whole line.
        QStringList out;
        for (const char* sql :
             {"SELECT infokey || '=' || ifnull(keyvalue, 'NULL') FROM sysinfo ORDER BY infokey",
              "SELECT lvname || ',' || lvup || ',' || lvdown || ',' || zkl FROM mberlv ORDER BY "
              "rowid",
              "SELECT yuan FROM xfjf ORDER BY rowid",
              "SELECT up || ',' || down || ',' || bl FROM recr ORDER BY rowid",
              "SELECT name || ',' || yuan1 || ',' || yuan2 FROM xiaofeifanxian ORDER BY rowid",
              "SELECT name || ',' || bili FROM chongzhifanxian ORDER BY rowid",
              "SELECT name || ',' || yuan || ',' || cishu FROM jckfangan ORDER BY rowid",
              "SELECT id || ',' || gdname || ',' || ndscr || ',' || kc FROM exgd ORDER BY rowid"}) {
            db::Query q = d().select(QString::fromLatin1(sql));
            while (q.next()) out << q.textAt(0);
            // Ends every table, even an empty one, so a row cannot seem to belong to the next
            // table.
            out << "--";
        }
        return out;
    }
    // Settings that are awkward to store: quotes of both kinds in names, fractions, an empty
    // number box, and lists in no sorted order. Several tests below count on these exact values,
    // so a change here has to be followed there.
    static Settings everythingChanged() {
        Settings s;
        s.txtShopName = "老王's \"小店\"";
        s.chMode = {false, true, false};
        s.chAutobak = false;
        s.txtTime = "00";
        s.BakPath = "/srv/备份/";
        s.txtYuan = "2.5";
        s.ListMore = {2.5, 10, 0.3};
        s.txtStartJf = "100.5";
        s.chMberjf = false;
        s.txtMberjf = "7";
        s.chTuijian = false;
        s.txtJl = "";
        s.chXiugai = false;
        s.chKcweiling = false;
        s.chZlck = true;
        // The built-in level is not first and two ranges overlap. A save must keep this order,
        // since the lookups let the first matching row win.
        s.lvMberlv = {{"金卡", 500, 999, 85},
                      {"无卡用户", 0, 0, 100},
                      {"O'Neil \"VIP\"", 0, 600, 95.5},
                      {"VIP", 1000, 1999, 80},
                      {"vip", 2000, 2999, 75}};  // letter case makes another name
        s.OpCzk = CzkJf::AtConsumption;
        s.Mustbep = true;
        s.XffxList = {{"满100返5", 100, 5}, {"满50返2.5", 50, 2.5}};
        s.CzfxList = {{"充值送3%", 3}};
        s.ChQjfx = false;
        // The first interval runs backwards, from 1000 to 500. It has to be stored as it stands,
        // neither refused nor turned round.
        s.lvRec = {{1000, 500, 3}, {0.5, 99.99, 12.5}};
        s.OpJck = JckJf::AtRecharge;
        s.chJckPwd = false;
        s.lvJck = {{"洗车10次", 199.9, 10}, {"月卡", 0, 30}};
        s.lvSp = {{"G2", "保温杯", 500, 3}, {"g1", "雨伞", 200, 0}};
        return s;
    }
};

TEST_F(SettingsStoreTest, EmptyShopLoadsItsDefaultsAndFixesTheBackupFolder) {
    const auto loaded = settingsstore::load(d());
    ASSERT_FALSE(loaded.failed());
    EXPECT_FALSE(loaded->readError);
    const Settings& s = loaded->settings;
    // The stored "noname" is a placeholder and is shown as an empty box; a save turns an empty box
    // into "noname" again.
    EXPECT_EQ(s.txtShopName, QString());  // "noname"
    EXPECT_EQ(s.OpCzk, CzkJf::None);
    EXPECT_EQ(s.txtYuan, QString("5"));
    EXPECT_FALSE(s.chZlck);
    ASSERT_EQ(s.lvMberlv.size(), 1u);
    EXPECT_EQ(s.lvMberlv[0].name, QString("无卡用户"));
    EXPECT_TRUE(s.XffxList.empty());
    EXPECT_EQ(s.BakPath, home() + "/dbbak/");
    // The folder is in the key's row as well as in the loaded settings, so other readers of the
    // key see the same path.
    EXPECT_EQ(sysinfo::read(d(), "bakpath").value(), home() + "/dbbak/");
}

TEST_F(SettingsStoreTest, EveryKeyAndRuleTableRoundTripsInListOrder) {
    const Settings want = everythingChanged();
    const auto r = settingsstore::save(d(), want);
    ASSERT_TRUE(saved(r)) << r.error().toStdString();
    EXPECT_FALSE(r->missingKeys);
    // These rows are read without load(), so a mistake made in the same way by save and load
    // cannot cancel itself out. Switches are stored as yes or no, and the choice of points rule as
    // a digit, such as 2 for AtConsumption.
    EXPECT_EQ(sysinfo::read(d(), "shopname").value(), want.txtShopName);
    EXPECT_EQ(sysinfo::read(d(), "recmode").value(), QString("yes"));
    EXPECT_EQ(sysinfo::read(d(), "scrmode").value(), QString("no"));
    EXPECT_EQ(sysinfo::read(d(), "czkjf").value(), QString("2"));
    EXPECT_EQ(sysinfo::read(d(), "jckjf").value(), QString("1"));
    EXPECT_EQ(sysinfo::read(d(), "tuijianv").value(), QString());
    const auto loaded = settingsstore::load(d());
    ASSERT_FALSE(loaded.failed());
    EXPECT_FALSE(loaded->readError);
    const Settings& got = loaded->settings;
    // The whole structure is compared, list order included.
    EXPECT_TRUE(got == want);

    // Saving what was loaded writes the same rows again.
    const QStringList before = dump();
    ASSERT_TRUE(saved(settingsstore::save(d(), got)));
    EXPECT_EQ(dump(), before);

    // Empty lists empty their tables; an empty shop name is "noname".
    ASSERT_TRUE(saved(settingsstore::save(d(), Settings())));
    EXPECT_EQ(sysinfo::read(d(), "shopname").value(), QString("noname"));
    const Settings empty = settingsstore::load(d())->settings;
    EXPECT_TRUE(empty.lvMberlv.empty() && empty.XffxList.empty() && empty.CzfxList.empty() &&
                empty.lvSp.empty() && empty.ListMore.empty());
}

TEST_F(SettingsStoreTest, BadOrMissingKeysKeepTheInitialStateAndCountAsReadErrors) {
    // The error column separates a value that is readable but means "off" from one that cannot be
    // used. "Yes" with a capital is simply not "yes", so the switch is off without an error. "3"
    // is no choice for czkjf and leaves it Unset, while "2", valid for czkjf, is an error for
    // jckjf and leaves None.
    struct Case {
        const char* key;
        const char* value;  // nullptr: the row is missing
        bool error;
        std::function<bool(const Settings&)> check;
    } cases[] = {
        {"howm", nullptr, true, [](const Settings& s) { return s.txtYuan == "5"; }},
        {"zlck", nullptr, true, [](const Settings& s) { return !s.chZlck; }},
        {"xiugai", "Yes", false, [](const Settings& s) { return !s.chXiugai; }},
        {"czkjf", "3", true, [](const Settings& s) { return s.OpCzk == CzkJf::Unset; }},
        {"czkjf", "", true, [](const Settings& s) { return s.OpCzk == CzkJf::Unset; }},
        {"czkjf", nullptr, true, [](const Settings& s) { return s.OpCzk == CzkJf::Unset; }},
        {"czkjf", "1", false, [](const Settings& s) { return s.OpCzk == CzkJf::AtRecharge; }},
        {"jckjf", "2", true, [](const Settings& s) { return s.OpJck == JckJf::None; }},
        {"jckjf", "1", false, [](const Settings& s) { return s.OpJck == JckJf::AtRecharge; }},
        {"bakpath", nullptr, true, [](const Settings& s) { return s.BakPath.isEmpty(); }},
        {"shopname", "noname", false, [](const Settings& s) { return s.txtShopName.isEmpty(); }},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const QString original = sysinfo::read(d(), key).value();
        // A write can only change a row that exists, so the missing-row cases have to delete it.
        if (c.value)
            ASSERT_TRUE(sysinfo::write(d(), key, QString::fromUtf8(c.value)));
        else
            ASSERT_TRUE(d().exec("DELETE FROM sysinfo WHERE infokey = ?", key));
        const auto loaded = settingsstore::load(d());
        // A bad or missing key does not make the load fail: the settings still arrive, with
        // readError set beside them.
        ASSERT_FALSE(loaded.failed());
        const Settings& s = loaded->settings;
        EXPECT_EQ(loaded->readError, c.error) << c.key << " " << (c.value ? c.value : "(missing)");
        EXPECT_TRUE(c.check(s)) << c.key << " " << (c.value ? c.value : "(missing)");
        // Some cases deleted the row and others changed it; this statement repairs both, so each
        // case starts from the same table.
        ASSERT_TRUE(d().exec("INSERT OR REPLACE INTO sysinfo (infokey, keyvalue) VALUES (?, ?)",
                             key, original));
    }
}

TEST_F(SettingsStoreTest, MissingKeyRowsAreSkippedAndTheRestIsSaved) {
    // Takes away the rows of two unrelated keys, so the save has to step over more than one gap.
    ASSERT_TRUE(d().exec("DELETE FROM sysinfo WHERE infokey IN ('howm', 'jckpwd')"));
    Settings s = everythingChanged();
    s.OpCzk = CzkJf::Unset;  // no option chosen: czkjf stays as it is
    const auto r = settingsstore::save(d(), s);
    // The save counts as done although rows were missing; missingKeys is the only sign of it.
    EXPECT_TRUE(saved(r));
    EXPECT_TRUE(r->missingKeys);
    EXPECT_EQ(sysinfo::read(d(), "czkjf").value(), QString("0"));
    // A missing row is not created by the save, just as a single write does not add one.
    EXPECT_FALSE(sysinfo::read(d(), "howm").has_value());
    EXPECT_EQ(sysinfo::read(d(), "shopname").value(), s.txtShopName);
    EXPECT_EQ(sysinfo::read(d(), "jckjf").value(), QString("1"));
    // The gifts are written after the keys, so finding both shows that the gaps did not end the
    // save early.
    EXPECT_EQ(settingsstore::load(d())->settings.lvSp.size(), 2u);
}

TEST_F(SettingsStoreTest, AFailedWriteLeavesEveryKeyAndRuleRowAsBefore) {
    ASSERT_TRUE(saved(settingsstore::save(d(), everythingChanged())));
    const QStringList before = dump();
    // Differs from the stored state in a key, a level and a gift, so an undo that covered only
    // some of them would show in the dump. At least one gift is needed for the trigger to fire.
    Settings s;
    s.txtShopName = "新店";
    s.lvMberlv = {{"新等级", 1, 2, 50}};
    s.lvSp = {{"X", "新礼品", 1, 1}};
    // The gifts are written last, so everything else has been written when this fires.
    ASSERT_TRUE(
        d().execScript("CREATE TEMP TRIGGER failing BEFORE INSERT ON exgd BEGIN SELECT "
                       "RAISE(ABORT, 'forced'); END"));
    const auto r = settingsstore::save(d(), s);
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.error().contains("forced")) << r.error().toStdString();
    EXPECT_EQ(dump(), before);
    // The failed save must close its transaction, or the next save on this shared connection would
    // start inside it.
    EXPECT_FALSE(d().inTransaction());

    // Whole numbers that do not fit their 32-bit columns are refused before anything is written.
    ASSERT_TRUE(d().execScript("DROP TRIGGER failing"));
    Settings big = everythingChanged();
    // One more than 2147483647, the largest 32-bit value. A refusal is a normal result with a text
    // for the operator, not a database failure, so failed() stays false. The message names the
    // gift by its code, here g1.
    big.lvSp[1].kc = 2147483648LL;
    const auto refused = settingsstore::save(d(), big);
    ASSERT_FALSE(refused.failed());
    EXPECT_EQ(refused->refusal, QString("兑换商品[g1]的积分或库存超出允许的数值。"));
    // Puts the gift right again, so the next refusal can only come from the level bound, which is
    // one below the smallest 32-bit value.
    big.lvSp[1].kc = 0;
    big.lvMberlv[0].upper = -2147483649LL;
    EXPECT_FALSE(saved(settingsstore::save(d(), big)));
    EXPECT_EQ(dump(), before);
}

TEST_F(SettingsStoreTest, GiftsAloneAreReadAsTheyStandNow) {
    ASSERT_TRUE(saved(settingsstore::save(d(), everythingChanged())));
    // Changes the stock behind the saved settings, as an exchange of one gift would: G2 goes from
    // 3 to 2, and the read must show 2.
    ASSERT_TRUE(d().exec("UPDATE exgd SET kc = kc - 1 WHERE id = 'G2'"));
    const auto read = settingsstore::loadGifts(d());
    ASSERT_FALSE(read.failed());
    const std::vector<Gift>& gifts = *read;
    ASSERT_EQ(gifts.size(), 2u);
    EXPECT_EQ(gifts[0].id, QString("G2"));
    EXPECT_EQ(gifts[0].kc, 2);
}

TEST_F(SettingsStoreTest, TheHolderServesWhatTheDatabaseHoldsOnceReloaded) {
    SettingsHolder& h = settingsHolder();
    // Counts the signal that tells listeners to read the settings again; each reload must send it
    // exactly once.
    QSignalSpy spy(&h, &SettingsHolder::changed);
    Settings s = everythingChanged();
    ASSERT_TRUE(saved(settingsstore::save(d(), s)));
    // Until the reload the cache keeps what it read.
    EXPECT_EQ(GetLvName(700), QString());
    EXPECT_TRUE(settings().txtShopName.isEmpty());
    EXPECT_TRUE(h.reload(nullptr));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(GetLvName(700), QString("金卡"));
    // 550 lies in 500-999 and in 0-600. The first of these rows answers, although the second
    // starts lower.
    EXPECT_EQ(GetLvName(550), QString("金卡"));  // overlapping: the first row wins
    EXPECT_EQ(GetLvName(300), QString("O'Neil \"VIP\""));
    EXPECT_EQ(settings().howm(), 2.5);
    EXPECT_EQ(settings().tuijianv(), 0);  // an empty box reads as 0
    EXPECT_EQ(session().ShopName, s.txtShopName);
    EXPECT_EQ(session().BakPath, QString("/srv/备份/"));
    // One list joins both kinds of cashback: the two consumption rules come first in their own
    // order, then the single recharge rule.
    ASSERT_EQ(settings().lvCzfa().size(), 3u);
    EXPECT_EQ(settings().lvCzfa()[1].description, QString("累计消费50元返现2.5元"));
    EXPECT_EQ(settings().lvCzfa()[2].kind, QString("充值返现"));
    EXPECT_EQ(settings().lvCzfa()[2].description, QString("充值返现比例3%"));
    // The name exists, but as a consumption rule, and this search covers recharge rules only.
    EXPECT_EQ(settings().findCzfx("满50返2.5"), nullptr);
    EXPECT_EQ(settings().findJck("月卡")->cishu, 30);
    EXPECT_TRUE(prompts.shown.empty());

    // A missing key: the message once, the rest read, the listeners told all the same.
    ASSERT_TRUE(d().exec("DELETE FROM sysinfo WHERE infokey IN ('howm', 'lxs')"));
    ASSERT_TRUE(sysinfo::write(d(), "shopname", "noname"));
    // False reports the missing keys, yet the new values are in use and the signal has been sent.
    EXPECT_FALSE(h.reload(nullptr));
    EXPECT_EQ(spy.count(), 2);
    // Two keys are missing, but the operator sees a single message for the whole reload.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QString("读取设置时出现错误。"));
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Warning);
    // The missing key falls back to the initial "5", not to the "2.5" held before this reload.
    EXPECT_EQ(settings().txtYuan, QString("5"));
    // The settings box would be empty for this value, while the session carries the stored
    // "noname" itself.
    EXPECT_EQ(session().ShopName, QString("noname"));
}

TEST_F(SettingsStoreTest, AReadThatFailsShowsTheDatabaseErrorOnceAndKeepsTheSettings) {
    Settings s = everythingChanged();
    ASSERT_TRUE(saved(settingsstore::save(d(), s)));
    ASSERT_TRUE(settingsHolder().reload(nullptr));
    // The table now says 9 while the holder still has 2.5, so the check at the end can tell kept
    // settings from newly read ones.
    ASSERT_TRUE(sysinfo::write(d(), "howm", "9"));
    prompts.clear();
    {
        // The lock ends with this block, so it covers the reload and nothing after it.
        OutsideLock lock;
        EXPECT_FALSE(settingsHolder().reload(nullptr));
    }
    ASSERT_EQ(prompts.shown.size(), 1u);
    // A failed read is critical and changes nothing, unlike a missing key, which gives a warning
    // and lets the other values through.
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompts.shown[0].title, QString("错误提示"));
    EXPECT_TRUE(prompts.shown[0].text.contains("正在被其他程序使用"))
        << prompts.last().toStdString();
    EXPECT_EQ(settings().txtYuan, s.txtYuan);  // never the defaults of a read that failed
    EXPECT_EQ(settings().lvMberlv, s.lvMberlv);
    EXPECT_EQ(session().ShopName, s.txtShopName);
}

}  // namespace

namespace {

// The installation settings are read once, at the start, and kept for the run: what is put in the
// file's place afterwards is never opened. A file that is no settings file gives the defaults at
// once, never a wait, and says why.
using InstallSettingsTest = ShopTest;

TEST_F(InstallSettingsTest, TheFileIsReadOnceAndKeptForTheRun) {
    const QString ini = paths::iniFile();
    put(ini, "[links]\nsite=https://shop.example/\n[sms]\ntimeout=2\n");
    ASSERT_TRUE(succeeded(install::load()));
    QFile::remove(ini);
    // A named pipe now stands at the path. Opening one for reading normally waits for a writer, so
    // any new attempt to read the settings would show up in the clock below.
    const Fifo fifo(ini);
    QElapsedTimer clock;
    clock.start();
    // The slash at the end of the address in the file is dropped, and the timeout, written in
    // seconds, is served in milliseconds.
    EXPECT_EQ(install::siteUrl(), "https://shop.example");
    EXPECT_EQ(install::smsTimeoutMs(), 2000);
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(InstallSettingsTest, AnythingButASmallFileGivesTheDefaultsAtOnce) {
    const QString ini = paths::iniFile();
    // Each make() puts its obstacle at the settings path. Only the pipe needs an object that lives
    // on during the case; the others return null.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Fifo>()> make;
        const char* says;
    } cases[] = {
        {"pipe", [&] { return std::make_unique<Fifo>(ini); }, "命名管道"},
        {"link to a device",
         [&] {
             // This device never reports an end, so reading it to the end would not finish.
             QFile::link("/dev/zero", ini);
             return nullptr;
         },
         "设备文件"},
        {"folder",
         [&] {
             QDir().mkdir(ini);
             return nullptr;
         },
         "文件夹"},
        {"too long",
         [&] {
             // The file begins with a valid timeout of 2 seconds. Getting 15000 ms below shows
             // that an oversized file is rejected whole and not read up to a limit.
             put(ini, "[sms]\ntimeout=2\n" + QByteArray(200 * 1024, ';'));
             return nullptr;
         },
         "太大"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Good settings are loaded first, so the defaults seen afterwards prove that a failed load
        // drops the earlier values.
        put(ini, "[links]\nsite=https://shop.example/\n[sms]\ntimeout=2\n");
        ASSERT_TRUE(succeeded(install::load()));
        QFile::remove(ini);
        const auto fifo = c.make();
        QElapsedTimer clock;
        clock.start();
        const db::Done loaded = install::load();
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(install::siteUrl(), "https://www.quorix.example");
        EXPECT_EQ(install::smsTimeoutMs(), 15000);
        // The load fails and the defaults apply all the same; the error names both the path and
        // what was found there.
        ASSERT_TRUE(loaded.failed());
        EXPECT_TRUE(loaded.error().contains(c.says)) << loaded.error().toStdString();
        EXPECT_TRUE(loaded.error().contains(ini)) << loaded.error().toStdString();
        // QFile::remove does not delete a folder, so that case needs rmdir. The path must be free
        // before the next round writes its file.
        if (!QFile::remove(ini)) QDir().rmdir(ini);
    }
}

TEST(InstallParseTest, SectionsKeysValuesAndComments) {
    // Keys come out as section/key, or as the bare key before any section. Only the first "="
    // divides a line, so later ones stay in the value. Blanks around keys and values go, but
    // quotes keep those inside them. A repeated key takes its last value, and a line with no key
    // or no "=" gives nothing.
    const struct {
        const char* name;
        const char* text;
        std::map<QString, QString> values;
    } cases[] = {
        {"sections", "[links]\nsite=a\n[sms]\nbase=b\n", {{"links/site", "a"}, {"sms/base", "b"}}},
        {"blanks and CRLF", "  [sms] \r\n timeout = 2.5 \r\n", {{"sms/timeout", "2.5"}}},
        {"comments", "; note\n# note\n[sms]\n;timeout=9\ntimeout=3\n", {{"sms/timeout", "3"}}},
        {"quoted value", "[links]\nemail=\" a@b.example \"\n", {{"links/email", " a@b.example "}}},
        {"= inside the value", "[sms]\nbase=http://h/?a=1\n", {{"sms/base", "http://h/?a=1"}}},
        {"no section", "site=x\n", {{"site", "x"}}},
        {"the last one counts", "[sms]\ntimeout=1\ntimeout=2\n", {{"sms/timeout", "2"}}},
        {"lines without a key", "[sms]\n=5\nnothing\n", {}},
        {"Chinese", "[links]\nsite=澄峦\n", {{"links/site", "澄峦"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole map is compared, so an extra entry, such as one from a commented-out line,
        // fails the case too.
        EXPECT_EQ(install::parse(c.text), c.values);
    }
}

}  // namespace
