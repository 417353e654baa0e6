#pragma once
// A shop with a few categories and goods, and the catalogue window over it.

#include <QComboBox>
#include <QPushButton>
#include <memory>

#include "core/appdb.h"
#include "platform/db.h"
#include "platform/reportlist.h"
#include "settings/frmSp.h"
#include "support/testenv.h"

class GoodsTest : public ShopTest {
protected:
    void addLb(const QString& id, const QString& name) {
        ASSERT_TRUE(appdb::conn().exec("INSERT INTO splb (id, name) VALUES (?, ?)", id, name));
    }
    void addSp(const QString& id, const QString& name, const QString& lb, double kc = 10,
               double zdzk = 0) {
        ASSERT_TRUE(
            appdb::conn().exec("INSERT INTO sptb (id, name, danwei, xsdj, jhdj, kc, zdzk, lb) "
                               "VALUES (?, ?, '件', 12.5, 8, ?, ?, ?)",
                               id, name, kc, zdzk, lb));
    }
    // The first value of the first row of a query, as text ("" when no row).
    static QString value(const QString& sql, const QString& arg = QString()) {
        db::Query q = appdb::conn().prepare(sql);
        if (!arg.isNull()) q.bind(arg);
        return q.next() ? q.textAt(0) : QString();
    }
    static int count(const QString& table) {
        return value("SELECT count(*) FROM " + table).toInt();
    }
    // Column `col` of every row of a list.
    static QStringList column(const ReportList* list, int col = 0) {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r) out << list->text(r, col);
        return out;
    }
    void openCatalogue() {
        sp = std::make_unique<frmSp>();
        sp->Form_Load();
        sp->show();
    }

    void TearDown() override {
        sp.reset();
        ShopTest::TearDown();
    }

    std::unique_ptr<frmSp> sp;
};
