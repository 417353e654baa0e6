#pragma once
// The settings cache: every setting and rule of the shop as the database holds it, read once and
// served to every window. Windows read settings(); nothing but the settings window writes them,
// and it does so through the database, after which the cache is reloaded.

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "core/levels.h"

class QWidget;

// A consumption-cashback scheme of stored-value cards: every full `yuan1` of spending gives back
// `yuan2`.
struct XffxItem {
    QString name;
    double yuan1 = 0;
    double yuan2 = 0;
    friend bool operator==(const XffxItem&, const XffxItem&) = default;
};

// A recharge-ratio scheme of stored-value cards: `bili` percent is added to every recharge.
struct CzfxItem {
    QString name;
    double bili = 0;
    friend bool operator==(const CzfxItem&, const CzfxItem&) = default;
};

// A recharge interval of the interval cashback: a paid amount from `lower` to `upper` yuan (both
// inclusive) earns `bl` percent on top.
struct RechargeInterval {
    double lower = 0;
    double upper = 0;
    double bl = 0;
    friend bool operator==(const RechargeInterval&, const RechargeInterval&) = default;
};

// A count-card scheme: `yuan` buys `cishu` uses.
struct JckScheme {
    QString name;
    double yuan = 0;
    qint64 cishu = 0;
    friend bool operator==(const JckScheme&, const JckScheme&) = default;
};

// A gift for points.
struct Gift {
    QString id;
    QString gdname;
    qint64 ndscr = 0;  // points for one piece
    qint64 kc = 0;     // stock
    friend bool operator==(const Gift&, const Gift&) = default;
};

// The gifts a settings save writes from the window's list, given the gift table as the window
// read it (`read`) and as it stands at the save (`now`), matched by code. A stock the list holds
// as read takes the table's stock now, so an exchange made meanwhile stays; a stock the operator
// changed is written only while the table still holds what was read, otherwise the table's stock
// stays and the gift's code is listed in `stockKept`.
struct GiftSave {
    std::vector<Gift> rows;
    QStringList stockKept;
};
GiftSave MergeGiftStock(std::vector<Gift> list, const std::vector<Gift>& read,
                        const std::vector<Gift>& now);
// What the operator is told of the gifts whose typed stock was not written.
QString GiftStockKeptMessage(const QStringList& ids);

// One row of the stored-value scheme list: consumption schemes first, then recharge schemes.
struct SchemeRow {
    QString name;
    QString kind;         // "消费返现" or "充值返现"
    QString description;  // "累计消费100元返现5元" or "充值返现比例2.5%"
};
QString XffxDescription(const XffxItem& item);
QString CzfxDescription(const CzfxItem& item);

// Points policy of stored-value cards (key czkjf). Unset: no option chosen; the save then leaves
// the key as it is.
enum class CzkJf { Unset = -1, None = 0, AtRecharge = 1, AtConsumption = 2 };
// Points policy of count cards (key jckjf).
enum class JckJf { None = 0, AtRecharge = 1 };

// The percentage the interval cashback adds to a paid amount: the first interval in list order
// that holds it; for an amount above every upper bound the first interval with the largest upper
// bound (above 0); otherwise 0.
double RecIntervalRatio(const std::vector<RechargeInterval>& intervals, double paid);

// Fields are named after the controls of the settings window that show them; the defaults are
// what a control shows when its key is missing. Number boxes keep their text as typed; the
// accessors named after their keys read them as the boxes are read.
struct Settings {
    QString txtShopName;                           // shopname; "" when none is set
    std::array<bool, 3> chMode{true, true, true};  // scrmode, recmode, jckmode; index = card kind
    bool chAutobak = true;                         // autobakdb
    QString txtTime = QStringLiteral("2");         // baktime, whole hours
    QString BakPath;                               // bakpath, the backup folder
    QString txtYuan = QStringLiteral("5");         // howm, yuan per point
    std::vector<double> ListMore;                  // table xfjf: candidate yuan per point
    QString txtStartJf = QStringLiteral("0");      // startjf, yuan spent before points start
    bool chMberjf = true;                          // mberjf, referrers earn from their members
    QString txtMberjf = QStringLiteral("0");       // mberjfv, member points per referrer point
    bool chTuijian = true;                         // tuijian, reward for a new member's referrer
    QString txtJl = QStringLiteral("10");          // tuijianv, the reward in points
    bool chXiugai = true;                          // xiugai, sale amount editable
    bool chKcweiling = true;                       // lxs, sale allowed beyond stock
    bool chZlck = false;                           // zlck, payment and change window

    std::vector<MemberLevel> lvMberlv;  // table mberlv

    CzkJf OpCzk = CzkJf::Unset;           // czkjf
    bool Mustbep = false;                 // mustbep, stored-value cards need a password
    std::vector<XffxItem> XffxList;       // table xiaofeifanxian
    std::vector<CzfxItem> CzfxList;       // table chongzhifanxian
    bool ChQjfx = true;                   // qujianfx, interval cashback on
    std::vector<RechargeInterval> lvRec;  // table recr

    JckJf OpJck = JckJf::None;     // jckjf
    bool chJckPwd = true;          // jckpwd, count cards need a password
    std::vector<JckScheme> lvJck;  // table jckfangan

    std::vector<Gift> lvSp;  // table exgd

    qint64 baktime() const;
    double howm() const;
    double startjf() const;
    qint64 mberjfv() const;
    qint64 tuijianv() const;

    // The stored-value schemes as one list, consumption schemes first.
    std::vector<SchemeRow> lvCzfa() const;
    // The first scheme of that name, or nullptr.
    const CzfxItem* findCzfx(const QString& name) const;
    const JckScheme* findJck(const QString& name) const;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// Holds the cache of the run.
class SettingsHolder : public QObject {
    Q_OBJECT
public:
    const Settings& current() const { return current_; }

    // Reads every setting from the shop database again, sets the shop name and backup folder of
    // the session, and tells the listeners. A missing key or a value out of range shows
    // "读取设置时出现错误。" once, over `parent`; a read that failed shows the database's error
    // once and keeps the settings in force. False in both cases.
    bool reload(QWidget* parent);
    // Forgets every setting: a shift handover drops the cache with the main window, and the next
    // login reads it again.
    void clear() { current_ = Settings(); }
    // An exchange lowered a gift's stock in the database: every gift of that id in the cache
    // takes it, and nothing else changes.
    void setGiftStock(const QString& id, qint64 kc);

signals:
    // The settings were read again (title, backup timer).
    void changed();

private:
    Settings current_;
};

SettingsHolder& settingsHolder();
inline const Settings& settings() {
    return settingsHolder().current();
}
