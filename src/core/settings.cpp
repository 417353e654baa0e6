/*
 * The holder keeps the settings in force for the run: reload() reads them from the database,
 * copies the shop name and backup folder into the session and then signals the change. The free
 * functions work only on the values passed to them, describing schemes, merging edited gift stock
 * and choosing a recharge ratio.
 */
#include "core/settings.h"

#include "core/appdb.h"
#include "core/dberror.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "platform/numbers.h"
#include "platform/prompt.h"

QString XffxDescription(const XffxItem& item) {
    return QStringLiteral("累计消费%1元返现%2元").arg(num::fmt(item.yuan1), num::fmt(item.yuan2));
}

QString CzfxDescription(const CzfxItem& item) {
    return QStringLiteral("充值返现比例%1%").arg(num::fmt(item.bili));
}

// A three-way merge per gift: `read` is the stock the editing started from, `now` the current
// stock and `list` the edited rows. With 10 read and 7 now, a row left at 10 becomes 7, and one
// edited to 20 also becomes 7 with its id reported. With 10 still current, the 20 stands.
GiftSave MergeGiftStock(std::vector<Gift> list, const std::vector<Gift>& read,
                        const std::vector<Gift>& now) {
    auto find = [](const std::vector<Gift>& gifts, const QString& id) -> const Gift* {
        for (const Gift& g : gifts)
            if (g.id == id) return &g;
        return nullptr;
    };
    GiftSave out;
    for (Gift& g : list) {
        const Gift* was = find(read, g.id);
        const Gift* is = find(now, g.id);
        if (!was || !is) continue;  // a new gift, or one gone meanwhile: as listed
        if (g.kc == was->kc) {
            g.kc = is->kc;
        } else if (is->kc != was->kc) {
            // An edit that happens to equal the current stock loses nothing, so it is not
            // reported.
            if (g.kc != is->kc) out.stockKept << g.id;
            g.kc = is->kc;
        }
    }
    out.rows = std::move(list);
    return out;
}

QString GiftStockKeptMessage(const QStringList& ids) {
    QStringList named;
    for (const QString& id : ids) named << QStringLiteral("[%1]").arg(id);
    return QStringLiteral(
               "编号为%1的兑换商品的库存数在修改期间已经变化，没有改为您填写的数量，"
               "其他设置已经保存。")
        .arg(named.join(QStringLiteral("、")));
}

// The first interval holding the amount wins, so where two share a bound the earlier one applies.
// With a single interval 100-500, a payment of 800 takes its ratio, while 50 gives 0, as would a
// gap between intervals.
double RecIntervalRatio(const std::vector<RechargeInterval>& intervals, double paid) {
    double topUpper = 0, topRatio = 0;
    for (const RechargeInterval& r : intervals) {
        if (r.lower <= paid && paid <= r.upper) return r.bl;
        if (r.upper > topUpper) {
            topUpper = r.upper;
            topRatio = r.bl;
        }
    }
    return paid > topUpper ? topRatio : 0;
}

// These fields stay text and are converted on each call, so no separate number has to be kept in
// step with them.
qint64 Settings::baktime() const {
    return num::leadingWhole(txtTime);
}
double Settings::howm() const {
    return num::leading(txtYuan);
}
double Settings::startjf() const {
    return num::leading(txtStartJf);
}
qint64 Settings::mberjfv() const {
    return num::leadingWhole(txtMberjf);
}
qint64 Settings::tuijianv() const {
    return num::leadingWhole(txtJl);
}

std::vector<SchemeRow> Settings::lvCzfa() const {
    std::vector<SchemeRow> rows;
    rows.reserve(XffxList.size() + CzfxList.size());
    for (const XffxItem& x : XffxList)
        rows.push_back({x.name, QStringLiteral("消费返现"), XffxDescription(x)});
    for (const CzfxItem& c : CzfxList)
        rows.push_back({c.name, QStringLiteral("充值返现"), CzfxDescription(c)});
    return rows;
}

namespace {
// The first of several equal names wins. The pointer leads into the list itself, so it must not be
// kept across a change of that list or a reload.
template <typename T>
const T* findByName(const std::vector<T>& list, const QString& name) {
    for (const T& item : list)
        if (item.name == name) return &item;
    return nullptr;
}
}  // namespace

const CzfxItem* Settings::findCzfx(const QString& name) const {
    return findByName(CzfxList, name);
}
const JckScheme* Settings::findJck(const QString& name) const {
    return findByName(lvJck, name);
}

// False does not always mean that nothing changed: a failed load keeps the old settings, but one
// that came back with readError set is still put in force and signalled before the warning.
bool SettingsHolder::reload(QWidget* parent) {
    auto read = settingsstore::load(appdb::conn());
    if (read.failed()) {
        // A read that failed says so in the database's words; the settings in force stay.
        ShowDbError(parent, read);
        return false;
    }
    const bool readError = read->readError;
    current_ = std::move(read->settings);
    Session& s = session();
    // The session is updated before the signal, so that whoever handles it directly already finds
    // the new shop name and folder there.
    s.ShopName = current_.txtShopName.isEmpty() ? settingsstore::kNoName : current_.txtShopName;
    s.BakPath = current_.BakPath;
    emit changed();
    if (readError) prompt::warn(parent, QStringLiteral("读取设置时出现错误。"));
    return !readError;
}

// Changes only the copy in memory and emits no signal; an unknown id changes nothing.
void SettingsHolder::setGiftStock(const QString& id, qint64 kc) {
    for (Gift& g : current_.lvSp)
        if (g.id == id) g.kc = kc;
}

SettingsHolder& settingsHolder() {
    static SettingsHolder holder;
    return holder;
}
