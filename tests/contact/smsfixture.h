/*
 * Starts a fake SMS service, writes its address into the settings file and loads the settings
 * again, so that a test body finds the client already configured. Tests then add rows to mber
 * through member, giving either a whole SmsMember or an id and a callback that changes some
 * defaults. TearDown ends the service before the shop under it.
 */
#pragma once
// A shop whose installation points the SMS client at a fake service on this machine, and members
// written directly with what the SMS filters look at.

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

#include "core/appdb.h"
#include "core/install.h"
#include "core/paths.h"
#include "fakesms.h"
#include "platform/db.h"
#include "support/testenv.h"

struct SmsMember {
    QString id;
    QString name = QStringLiteral("会员");
    QString tel = QStringLiteral("13800000000");  // "" for none; "<null>" for NULL
    int tp = 0;
    int sex = 1;
    qint64 scr = 100;
    std::optional<double> allcon;
    QString bday;  // "yyyy-MM-dd", "" for NULL
    QString createtime = QStringLiteral("2024-01-01 09:00:00");
    QString lastcon;  // "" for NULL
    QString addr = QStringLiteral("东街1号");
};

class SmsTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        service = std::make_unique<FakeSms>();
        // The service has to exist by now, because setTimeout takes the address from it.
        setTimeout(5);
    }
    void TearDown() override {
        service.reset();
        ShopTest::TearDown();
    }

    // The settings file as the start reads it.
    void setTimeout(double seconds) { useService(service->base(), seconds); }
    void useService(const QString& base, double seconds) {
        put(paths::iniFile(),
            QStringLiteral("[sms]\nbase=%1/\ntimeout=%2\n").arg(base).arg(seconds).toUtf8());
        ASSERT_TRUE(succeeded(install::load()));
    }

    static void member(const SmsMember& m) {
        db::Query q = appdb::conn().prepare(
            "INSERT INTO mber (id, tp, name, scr, allcon, state, createtime, sex, bday, tel, addr, "
            "lastcon) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)");
        q.bind(m.id).bind(m.tp).bind(m.name).bind(m.scr);
        // Values are bound by position, so each branch binds exactly one; a skipped bind would
        // shift the columns after it.
        if (m.allcon)
            q.bind(*m.allcon);
        else
            q.bindNull();
        q.bind(m.createtime).bind(m.sex);
        if (m.bday.isEmpty())
            q.bindNull();
        else
            q.bind(m.bday + " 00:00:00");
        if (m.tel == "<null>")
            q.bindNull();
        else
            q.bind(m.tel);
        q.bind(m.addr);
        if (m.lastcon.isEmpty())
            q.bindNull();
        else
            q.bind(m.lastcon);
        ASSERT_TRUE(succeeded(q.exec()));
    }
    static void member(const QString& id, const std::function<void(SmsMember&)>& set = {}) {
        SmsMember m;
        m.id = id;
        // The id is set before the callback runs, so the callback can read or replace it.
        if (set) set(m);
        member(m);
    }

    std::unique_ptr<FakeSms> service;
};
