// Esc and Tab as the operator presses them in the real windows: Esc closes an open pick list
// before the window under it, and Tab runs through a window as its layout reads.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "app/conpanel.h"
#include "app/frmBkdb.h"
#include "app/frmHfdb.h"
#include "app/frmMain.h"
#include "contact/frmAddTx.h"
#include "contact/frmDx.h"
#include "core/session.h"
#include "mainfixture.h"
#include "members/frmP.h"
#include "platform/reportlist.h"
#include "reports/frmGk.h"
#include "reports/recordviews.h"
#include "sales/frmAECon.h"
#include "sales/frmDhwp.h"
#include "settings/frmAESp.h"
#include "support/fakemain.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

// The name a test knows a control by: its own, or that of the control it is a part of (the
// line edit inside a date box).
QString nameOf(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            return w->objectName();
    return "<none>";
}

QString focusIn(const QWidget* window) {
    return nameOf(window->focusWidget());
}

class KeysTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        session().AdminName = "admin";
        session().AdminPer = "1111111111";
        addMember("L01", [](MemberRow& m) {
            m.name = "李一";
            m.scr = 1000;
        });
        addMember("L02", [](MemberRow& m) { m.name = "李二"; });
        addMember("W01", [](MemberRow& m) { m.name = "王五"; });
        addGoods("B1", "水杯甲", 10, 50);
        addGoods("B2", "水杯乙", 12, 50);
        addGoods("T1", "毛巾", 5, 50);
        configure([](Settings& s) { s.lvSp = {{"G1", "水杯", 150, 5}, {"G2", "水壶", 100, 3}}; });
        main.now = "L01";
        setMainLink(&main);
    }
    void TearDown() override {
        window.reset();
        setMainLink(nullptr);
        ShopTest::TearDown();
    }

    // Shows a window as the program does and makes it the active one.
    template <typename W>
    W* show(W* w) {
        window.reset(w);
        w->show();
        QApplication::setActiveWindow(w);
        return w;
    }

    FakeMain main;
    std::unique_ptr<QWidget> window;
};

// ---- Esc and the pick lists ----

enum class Win { Sale, Exchange, Reminder, Sms, Consumption };

// A window with a pick list, opened with something entered that must outlive a closed list.
struct Picking {
    QWidget* window;
    QLineEdit* search;
    QFrame* list;
    QString severalHits;             // a search whose hits wait in the list
    std::function<QString()> typed;  // what the operator has entered
};

class PickEscTest : public KeysTest {
protected:
    Picking open(Win which) {
        switch (which) {
            case Win::Sale: {
                auto* d = show(new frmAECon);
                d->SetMode(true);
                d->txtIDName->setText("毛巾");  // one hit: a goods line at once
                d->cmdAddSp->click();
                d->txtPs->setText("老客户");
                return {d, d->txtIDName, d->picSel, "水杯", [d] {
                            return QString::number(d->lvSp->rowCount()) + "|" + d->txtPs->text();
                        }};
            }
            case Win::Exchange: {
                auto* d = show(new frmDhwp);
                d->txtIDName->setText("水壶");  // even one hit waits for its quantity
                QTest::keyClick(d->txtIDName, Qt::Key_Return);
                QTest::keyClick(d->txtNum, Qt::Key_Return);
                return {d, d->txtIDName, d->picSel, "水",
                        [d] { return QString::number(d->lvSp->rowCount()); }};
            }
            case Win::Reminder: {
                auto* d = show(new frmAddTx);
                d->txtCon->setText("回访");
                return {d, d->txtIDName, d->picSel, "李", [d] { return d->txtCon->text(); }};
            }
            case Win::Sms: {
                auto* d = show(new frmDx);
                d->txtIDName->setText("王五");  // one hit: a recipient at once
                d->cmdSearch->click();
                d->txtCon->setPlainText("hello");
                return {d, d->txtIDName, d->picSel, "李", [d] {
                            return QString::number(d->lvMber->rowCount()) + "|" +
                                   d->txtCon->toPlainText();
                        }};
            }
            case Win::Consumption: {
                frmMain* w = show(openMain());
                w->mnuAddCon->trigger();
                return {w, w->con->txtChaID, w->con->picSel, "李", [w] { return w->NowMber(); }};
            }
        }
        return {};
    }
    static void search(const Picking& p, const QString& text) {
        p.search->setText(text);
        p.search->setFocus();
        QTest::keyClick(p.search, Qt::Key_Return);
    }
};

TEST_F(PickEscTest, EscClosesAnOpenListFirstAndOnlyThenTheWindowThatHasACancelButton) {
    struct Case {
        const char* name;
        Win window;
        bool listOpen;
        const char* escFrom;  // a control of the window; the one with the focus when empty
        bool windowStays;
    };
    const Case cases[] = {
        {"新增消费, list open", Win::Sale, true, "", true},
        {"新增消费, list open, Esc in the remark box", Win::Sale, true, "txtPs", true},
        {"新增消费, no list: its cancel button", Win::Sale, false, "", false},
        {"兑换商品, list open", Win::Exchange, true, "", true},
        {"兑换商品, list open, Esc in the quantity box", Win::Exchange, true, "txtNum", true},
        {"兑换商品, no list: its cancel button", Win::Exchange, false, "", false},
        {"添加提醒事件, list open", Win::Reminder, true, "", true},
        {"添加提醒事件, no list: its cancel button", Win::Reminder, false, "", false},
        {"短信平台, list open", Win::Sms, true, "", true},
        {"短信平台, no list: no cancel button, so it stays", Win::Sms, false, "", true},
        {"短信平台, no list, Esc in the text", Win::Sms, false, "txtCon", true},
        {"consumption panel, list open", Win::Consumption, true, "", true},
        {"consumption panel, no list", Win::Consumption, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picking p = open(c.window);
        ASSERT_TRUE(p.window);
        const QString typed = p.typed();
        if (c.listOpen) {
            search(p, p.severalHits);
            ASSERT_TRUE(p.list->isVisible());
            ASSERT_TRUE(p.list->isAncestorOf(p.window->focusWidget()));
        } else {
            p.search->setText(p.severalHits);  // typed, not yet searched
            p.search->setFocus();
        }
        QWidget* target =
            *c.escFrom ? p.window->findChild<QWidget*>(c.escFrom) : p.window->focusWidget();
        ASSERT_TRUE(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);

        EXPECT_FALSE(p.list->isVisible());
        EXPECT_EQ(p.window->isVisible(), c.windowStays);
        if (!c.windowStays) continue;
        EXPECT_EQ(p.typed().toStdString(), typed.toStdString());
        const QString focus = c.listOpen ? p.search->objectName() : nameOf(target);
        EXPECT_EQ(focusIn(p.window).toStdString(), focus.toStdString());
        EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
    }
}

TEST_F(PickEscTest, AChoiceFromTheKeyboardReturnsTheFocusToTheSearchBox) {
    const struct {
        const char* name;
        Win window;
        QString chosen;  // what the choice brought into the window
    } cases[] = {
        {"新增消费", Win::Sale, "2|老客户"},
        {"兑换商品", Win::Exchange, "2"},
        {"添加提醒事件", Win::Reminder, "回访"},
        {"短信平台", Win::Sms, "2|hello"},
        {"consumption panel", Win::Consumption, "L01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picking p = open(c.window);
        search(p, p.severalHits);
        ASSERT_TRUE(p.list->isVisible());
        // Enter on the first row; where a quantity is asked, Enter once more takes it.
        for (int i = 0; i < 2 && p.list->isVisible(); ++i)
            QTest::keyClick(p.window->focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(p.list->isVisible());
        EXPECT_EQ(p.typed().toStdString(), c.chosen.toStdString());
        EXPECT_EQ(focusIn(p.window).toStdString(), p.search->objectName().toStdString());
    }
}

// ---- Tab ----

// The controls Tab visits from the one that has the focus when the window opens, once round. A
// date box takes a Tab for each of its parts before it lets the focus go.
QStringList tabChain(QWidget* window) {
    QWidget* start = window->focusWidget();
    if (!start) return {};
    QStringList chain{nameOf(start)};
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        const QString now = nameOf(window->focusWidget());
        if (now == chain.back()) continue;  // the next part of a date box
        if (now == chain.front()) break;
        chain << now;
    }
    return chain;
}

TEST_F(KeysTest, TabRunsTopToBottomAndLeftToRightWithTheClosingButtonsLast) {
    const QString range = "dtStart TimeStart dtEnd TimeEnd ";
    const struct {
        const char* name;
        std::function<QWidget*()> make;
        QString chain;
    } cases[] = {
        {"储值卡充值记录", [] { return new frmRectb; }, range + "cmdSearch lvRec cmdDel cmdClose"},
        {"计次卡充值记录", [] { return new frmJckCzTb; },
         range + "cmdSearch lvRec cmdDel cmdClose"},
        {"商品兑换记录报表", [] { return new frmExtb; }, range + "cmdSearch lvEx cmdDel cmdClose"},
        {"商品进退货记录", [] { return new frmJttb; }, range + "cmdSearch lvTb cmdDel cmdClose"},
        {"概况统计: the administrator box before the search", [] { return new frmGk; },
         range + "comAdmin cmdSearch txtTj cmdClose"},
        {"备份数据库: opens on its folder", [] { return new frmBkdb; },
         "lblBkPath cmdSelDir cmdBk cmdCC"},
        {"恢复数据库: opens on its folder", [] { return new frmHfdb; },
         "lblBkPath cmdSelDir cmdHy cmdCC"},
        {"会员拍照: opens on its folder", [] { return new frmP; },
         "lblPath cmdB cmdPz cmdOK cmdCC"},
        {"添加商品: the order its fields are listed in", [] { return new frmAESp; },
         "comLb txtName txtDanwei txtID txtKc txtZdzk txtJhdj txtXsdj cmdCC cmdAddEdit"},
        {"短信平台: the text lets Tab through to its buttons", [] { return new frmDx; },
         "txtID txtPwd cmdLogin chShengri txtHaiyou chXiaofei txtYuan chQian dtQian chHou dtHou "
         "comSex comTp chTian txtTian chJifei txtJfStart txtJfEnd cmdFind cmdShowAll txtIDName "
         "cmdSearch lvMber cmdSelAll cmdFxxz txtCon cmdIName cmdClear cmdSend"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = show(c.make());
        EXPECT_EQ(tabChain(w).join(' ').toStdString(), c.chain.toStdString());
    }
}

TEST_F(KeysTest, TheBackupWindowOpensOnItsFolderAndEnterThereStillBacksUp) {
    session().BakPath = home() + "/bak/";
    auto* w = show(new frmBkdb);
    ASSERT_EQ(focusIn(w), "lblBkPath");
    QSignalSpy backedUp(w->cmdBk, &QPushButton::clicked);
    QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(backedUp.count(), 1);
    EXPECT_EQ(prompts.last(), "数据库备份成功！");
}

}  // namespace
