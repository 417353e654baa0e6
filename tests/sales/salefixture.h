#pragma once
// A shop with a main window stand-in that shows one member, and the sale dialog over it.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "core/session.h"
#include "platform/reportlist.h"
#include "sales/frmAECon.h"
#include "support/fakemain.h"
#include "support/shopdata.h"
#include "support/testenv.h"

class SaleTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        session().AdminName = "admin";
        session().AdminPer = "1111111111";
        setMainLink(&main);
    }
    void TearDown() override {
        dlg.reset();
        setMainLink(nullptr);
        ShopTest::TearDown();
    }

    // The member shown, as the panel would caption it.
    void show(const QString& id, CardKind tp) {
        main.now = id;
        main.tp = tp;
        main.captions = {
            {PanelLabel::ID, "会员卡号：" + id},  {PanelLabel::Name, "会员姓名：张三"},
            {PanelLabel::Lv, "会员等级：银卡"},   {PanelLabel::Xfje, "累计消费金额：0元"},
            {PanelLabel::Jf, "会员积分：0"},      {PanelLabel::Ye, "卡内余额：100元"},
            {PanelLabel::Xfcs, "累计消费次数：0"}};
    }

    frmAECon* open() {
        dlg = std::make_unique<frmAECon>();
        dlg->SetMode(true);
        dlg->show();
        return dlg.get();
    }

    // A goods search as the operator types it.
    void search(const QString& text) {
        dlg->txtIDName->setText(text);
        dlg->cmdAddSp->click();
    }
    // Adds goods found by a search with a single match, then sets the quantity of that line.
    void sell(const QString& id, const QString& qty) {
        search(id);
        if (qty != "1") {
            dlg->txtEditNum->setText(qty);
            dlg->cmdEditNum->click();
        }
    }

    static QString member(const char* column, const QString& id) {
        return dbValue(QStringLiteral("SELECT %1 FROM mber WHERE id = ?").arg(column), id);
    }
    static int count(const char* table) {
        return dbValue(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    }

    FakeMain main;
    std::unique_ptr<frmAECon> dlg;
};
