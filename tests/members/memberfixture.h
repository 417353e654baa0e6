/*
 * Base fixture for member tests that writes rows straight into the shop's tables and reads them
 * back as text, so a test can set up and inspect data without going through the member windows.
 * Changes to sysinfo or the scheme tables reach the loaded settings only after reload(); rules()
 * calls it itself, while key() leaves that to the test.
 */
#pragma once
// A shop with members, levels and schemes, and a main window stand-in that records what the
// member windows ask of it.

#include "core/appdb.h"
#include "core/settings.h"
#include "members/member.h"
#include "platform/db.h"
#include "support/fakemain.h"
#include "support/testenv.h"

class MemberTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        setMainLink(&link);
    }
    void TearDown() override {
        // Unhooks the link while it still exists, since it is a field of this fixture and dies
        // with it.
        setMainLink(nullptr);
        ShopTest::TearDown();
    }

    // A failed ASSERT in these static helpers returns from the helper only; the calling test
    // carries on with the failure recorded.
    static void sql(const QString& statement) { ASSERT_TRUE(appdb::conn().execScript(statement)); }
    // Updates an existing row only: a key absent from sysinfo is not inserted, and keyValue()
    // would then give <missing>.
    static void key(const QString& k, const QString& v) {
        ASSERT_TRUE(appdb::conn().exec("UPDATE sysinfo SET keyvalue = ? WHERE infokey = ?", v, k));
    }
    static QString keyValue(const QString& k) {
        db::Query q = appdb::conn().select("SELECT keyvalue FROM sysinfo WHERE infokey = ?", k);
        return q.next() ? q.textAt(0) : QStringLiteral("<missing>");
    }
    static void reload() { ASSERT_TRUE(settingsHolder().reload(nullptr)); }

    // Levels 普通 0-99, 银卡 100-499, 金卡 500-9999; two consumption schemes, one recharge scheme;
    // two count-card schemes.
    static void rules() {
        sql("INSERT INTO mberlv (lvname, lvup, lvdown, zkl) VALUES ('普通', 0, 99, 100),"
            "('银卡', 100, 499, 95), ('金卡', 500, 9999, 90);"
            "INSERT INTO xiaofeifanxian (name, yuan1, yuan2) VALUES ('满百返五', 100, 5),"
            "('满千返八十', 1000, 80);"
            "INSERT INTO chongzhifanxian (name, bili) VALUES ('充值送一成', 10);"
            "INSERT INTO jckfangan (name, yuan, cishu) VALUES ('洗车十次', 200, 10),"
            "('洗车卡', 50, 2);");
        reload();
    }

    // A member row written directly: card kind, points, balance or uses, scheme.
    static void member(const QString& id, CardKind tp = CardKind::Jfk, qint64 scr = 0,
                       const QString& name = {}, double value = 0, const QString& fangshi = {}) {
        ASSERT_TRUE(appdb::conn().exec(
            "INSERT INTO mber (id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, autoup, "
            "yushu, createtime, theadmin, jieshaoren, pwd, sex, bday) VALUES (?, ?, ?, ?, ?, ?, ?, "
            "1, 0, 1, 0, '2024-01-09 08:05:03', 'admin', '', '', 0, '1990-03-05 00:00:00')",
            id, storedKind(tp), name, scr, tp == CardKind::Czk ? value : 0.0,
            tp == CardKind::Jck ? qint64(value) : qint64(0), fangshi));
    }
    static QString column(const QString& id, const char* col) {
        db::Query q = appdb::conn().select(
            QStringLiteral("SELECT %1 FROM mber WHERE id = ?").arg(QLatin1String(col)), id);
        // The marker keeps an absent member distinct from an empty column.
        return q.next() ? q.textAt(0) : QStringLiteral("<no member>");
    }
    static int count(const QString& sqlText) {
        db::Query q = appdb::conn().select(sqlText);
        // A count is never negative, so -1 shows that the query gave no row.
        return q.next() ? static_cast<int>(q.int64At(0)) : -1;
    }

    FakeMain link;
};
