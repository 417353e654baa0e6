#pragma once
// Rows for tests that sell: members, goods, and the settings a test needs.

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <functional>

#include "core/appdb.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "platform/db.h"
#include "support/testenv.h"

struct MemberRow {
    QString id;
    int tp = 0;
    qint64 scr = 0;
    double bal = 0;
    QString name = QStringLiteral("张三");
    bool autoup = true;
    QString fangshi;
    double yushu = 0;
    double allcon = 0;
    QString jieshaoren;
    QString pwd;
    bool state = true;
    bool chguoqi = false;
    QDate guoqi;
    qint64 cishu = 0;
};

// A member with the defaults above, changed by `set`.
inline void addMember(const QString& id, const std::function<void(MemberRow&)>& set = {}) {
    MemberRow m;
    m.id = id;
    if (set) set(m);
    ASSERT_TRUE(succeeded(appdb::conn().exec(
        "INSERT INTO mber (id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, guoqi, autoup, "
        "yushu, allcon, createtime, theadmin, jieshaoren, pwd, sex, tel) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2024-01-01 00:00:00', 'admin', ?, ?, 1, "
        "'13800000000')",
        m.id, m.tp, m.name, m.scr, m.bal, m.cishu, m.fangshi, m.state, m.chguoqi,
        m.guoqi.isValid() ? db::toText(m.guoqi) : QString(), m.autoup, m.yushu, m.allcon,
        m.jieshaoren, m.pwd)));
}

inline void addGoods(const QString& id, const QString& name, double xsdj, double kc,
                     double zdzk = 0, qint64 tsjf = -1, double jhdj = 1) {
    ASSERT_TRUE(
        appdb::conn().exec("INSERT INTO sptb (id, name, danwei, xsdj, jhdj, kc, zdzk, lb, tsjf) "
                           "VALUES (?, ?, '件', ?, ?, ?, ?, '01', ?)",
                           id, name, xsdj, jhdj, kc, zdzk, tsjf));
}

// Whether a save of the settings wrote everything.
inline bool saved(const db::Result<settingsstore::Saved>& r) {
    return !r.failed() && r->refusal.isEmpty();
}

// Changes the settings in the database and reloads the cache, as the settings window does.
inline void configure(const std::function<void(Settings&)>& change) {
    Settings s = settings();
    change(s);
    ASSERT_TRUE(saved(settingsstore::save(appdb::conn(), s)));
    ASSERT_TRUE(settingsHolder().reload(nullptr));
}

// The first value of the first row of a query, as text ("" when there is no row).
template <typename... Args>
QString dbValue(const QString& sql, const Args&... args) {
    db::Query q = appdb::conn().select(sql, args...);
    return q.next() ? q.textAt(0) : QString();
}
