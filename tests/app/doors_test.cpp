// Every door of the program that tests a right, knocked on by an administrator who holds every
// right but the one it tests: the refusal alone, nothing opened, nothing written.

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <functional>
#include <memory>
#include <set>

#include "app/chaconpanel.h"
#include "app/conpanel.h"
#include "app/frmMain.h"
#include "app/mainmenus.h"
#include "app/memberpanel.h"
#include "core/shared.h"
#include "mainfixture.h"
#include "platform/clock.h"
#include "platform/reportlist.h"
#include "support/shopdata.h"
#include "support/testenv.h"

namespace {

// Compared letter for letter with the last prompt after each knock, so a new wording in the
// program must be copied here or every row fails.
const QString kNoPer = "您没有权限执行此操作。";

// Used in failure messages. Rights count from 1 and the array from 0, so the value 1 gives
// names[0], "Settings". The names must stay in the order of the enum, and a right added there
// needs its name here, or the index runs past the end.
const char* rightName(Right r) {
    static const char* names[] = {"Settings", "Members", "Recharge", "CardLoss", "Records",
                                  "Goods",    "Query",   "Admins",   "Reports",  "Database"};
    return names[static_cast<int>(r) - 1];
}

// Every right but `r`.
QString lacking(Right r) {
    // The string holds one character for each right, at the position of its number less one. With
    // ten rights, the one numbered 3 gives "1101111111".
    QString per(kRightCount, u'1');
    per[static_cast<int>(r) - 1] = u'0';
    return per;
}

using Step = std::function<void(frmMain*)>;

// One row of the table. A door that tests two rights has a row for each, so a row is known by its
// name and right together. The fields after `knock` have defaults, so a plain menu entry needs
// three values.
struct Door {
    const char* name;  // the menu entry, toolbar button or window button
    Right right;
    Step knock;
    // Run before the test notes the panel and the change counter and clears the prompts, so what
    // it shows or writes is not held against the door. It must not need the right that the row
    // takes away.
    Step prepare = {};        // brings the door within reach; may use other rights
    // Each input answers one prompt, and the test expects as many prompts as inputs plus the
    // refusal.
    QStringList inputs = {};  // what the operator types before the door tests the right
    const char* host = "";    // the modal window the door sits in
};

// The action must be enabled because QAction::trigger() does nothing on a disabled one, which
// would look like a door without a refusal. A failed ASSERT leaves this function and not its
// caller, so the calling step goes on.
void trigger(frmMain* w, const char* name) {
    QAction* a = w->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
}

// The step keeps the pointer and not a copy of the text, so `name` must outlive it, as the string
// literals in the table do.
Step entry(const char* name) {
    return [name](frmMain* w) { trigger(w, name); };
}

// The member list shows A01, selected.
void listMember(frmMain* w) {
    w->mberPanel->txtIDName->setText("A01");
    w->mberPanel->cmdChaIDName->click();
    // Exactly one row must be listed, or selectRow(0) would select nothing or perhaps another
    // member.
    ASSERT_EQ(w->mberPanel->lvMber->rowCount(), 1);
    w->mberPanel->lvMber->selectRow(0);
}

// The record query lists today's record of A01, selected.
void listRecord(frmMain* w) {
    // Goes through an entry that tests Right::Query, so it suits only rows that lack another
    // right. Both rows that use it lack Right::Admins.
    trigger(w, "mnuSCon");
    // The clock is pinned to 2024-02-29, the day of the record that SetUp inserts, so a search
    // from today finds that one row.
    w->chaPanel->dtStart->setDate(clk::today());
    w->chaPanel->cmdSearchCon->click();
    ASSERT_EQ(w->chaPanel->lvXF->rowCount(), 1);
    w->chaPanel->lvXF->selectRow(0);
}

// The consumption panel shows A01.
void showMember(frmMain* w) {
    // This entry tests Right::Records, so the step cannot prepare a row that lacks it. The row
    // that uses it lacks Right::Goods.
    trigger(w, "mnuAddCon");
    w->con->txtChaID->setText("A01");
    w->con->cmdCha->click();
    ASSERT_EQ(w->NowMber(), QString("A01"));
}

// Gives each door something real to act on: the member A01 and one consumption record of the
// pinned day. With an empty shop a door might stop for want of data and never reach its test of
// the right.
class DoorTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        clk::pin(QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
        addMember("A01");
        ASSERT_TRUE(appdb::conn().exec(
            "INSERT INTO con (userid, contp, xiaofei, conscr, ps, createtime, theadmin) "
            "VALUES ('A01', 0, 10, 1, '', '2024-02-29 08:00:00', 'admin')"));
    }

    // A door inside a modal window that `open` shows: the script presses `button` there.
    Step pressIn(Step open, const char* button) {
        // The script is handed to onModal before `open` runs, because a modal window keeps `open`
        // from returning until it closes. The closing reject() lets the knock end. The step holds
        // `this`, so it must not outlive the fixture.
        return [this, open, button](frmMain* w) {
            onModal([button](QDialog* d) {
                auto* b = d->findChild<QPushButton*>(QString::fromLatin1(button));
                ASSERT_NE(b, nullptr) << button;
                b->click();
                d->reject();
            });
            open(w);
        };
    }
};

TEST_F(DoorTest, EveryGuardedDoorRefusesTheOneRightItLacks) {
    // Opens frmChAdmin, the host of the five report buttons at the end of the table.
    const Step shift = entry("mnuChAdmin");
    // Opens frmAECon from the consumption panel, so its row first brings A01 there with
    // showMember.
    const Step sale = [](frmMain* w) { w->con->cmdNewCon->click(); };
    const Door doors[] = {
        // The menu bar and the toolbars' buttons that run its entries.
        {"mnuSysSetShow", Right::Settings, entry("mnuSysSetShow")},
        {"Tbar_5", Right::Settings, entry("Tbar_5")},
        {"TopBar_5", Right::Settings, entry("TopBar_5")},
        {"mnuMr", Right::Settings, entry("mnuMr")},
        {"mnuCzk", Right::Settings, entry("mnuCzk")},
        {"mnuJck", Right::Settings, entry("mnuJck")},
        {"mnuSpset", Right::Settings, entry("mnuSpset")},
        {"mnuSxsp", Right::Goods, entry("mnuSxsp")},
        {"mnuInitDb", Right::Database, entry("mnuInitDb")},
        {"mnuBkdb", Right::Database, entry("mnuBkdb")},
        {"mnuRdb", Right::Database, entry("mnuRdb")},
        {"mnuAddDelAdmin", Right::Admins, entry("mnuAddDelAdmin")},
        {"mnuAddMber", Right::Members, entry("mnuAddMber")},
        {"Tbar_2", Right::Members, entry("Tbar_2")},
        {"TopBar_2", Right::Members, entry("TopBar_2")},
        {"mnuDelMber", Right::Members, entry("mnuDelMber")},
        {"mnuDelMber", Right::Records, entry("mnuDelMber")},
        {"mnuEditMber", Right::Members, entry("mnuEditMber")},
        {"mnuEditMber", Right::Records, entry("mnuEditMber"), {}, {"A01"}},
        {"Tbar_7", Right::Members, entry("Tbar_7")},
        {"TopBar_7", Right::Members, entry("TopBar_7")},
        {"Tbar_7", Right::Records, entry("Tbar_7"), {}, {"A01"}},
        {"mnuLMber", Right::CardLoss, entry("mnuLMber")},
        {"Tbar_9", Right::CardLoss, entry("Tbar_9")},
        {"TopBar_9", Right::CardLoss, entry("TopBar_9")},
        {"mnuAddCon", Right::Records, entry("mnuAddCon")},
        {"Tbar_1", Right::Records, entry("Tbar_1")},
        {"TopBar_1", Right::Records, entry("TopBar_1")},
        {"mnuSCon", Right::Query, entry("mnuSCon")},
        {"Tbar_3", Right::Query, entry("Tbar_3")},
        {"TopBar_3", Right::Query, entry("TopBar_3")},
        {"mnuGktj", Right::Reports, entry("mnuGktj")},
        {"Tbar_8", Right::Reports, entry("Tbar_8")},
        {"TopBar_8", Right::Reports, entry("TopBar_8")},
        {"mnuCzbb", Right::Reports, entry("mnuCzbb")},
        {"mnuJckCzJl", Right::Reports, entry("mnuJckCzJl")},
        {"mnuSpjthtb", Right::Reports, entry("mnuSpjthtb")},
        {"mnuXfphb", Right::Reports, entry("mnuXfphb")},
        // The member list: its buttons, its double click and its context menu.
        {"cmdAddMber", Right::Members, [](frmMain* w) { w->mberPanel->cmdAddMber->click(); }},
        {"cmdEditMber", Right::Members, [](frmMain* w) { w->mberPanel->cmdEditMber->click(); },
         listMember},
        {"cmdEditMber", Right::Records, [](frmMain* w) { w->mberPanel->cmdEditMber->click(); },
         listMember},
        {"lvMber double click", Right::Members,
         [](frmMain* w) { emit w->mberPanel->lvMber->listDoubleClicked(); }, listMember},
        {"lvMber double click", Right::Records,
         [](frmMain* w) { emit w->mberPanel->lvMber->listDoubleClicked(); }, listMember},
        {"mnuChInfo", Right::Members, entry("mnuChInfo"), listMember},
        {"mnuChInfo", Right::Records, entry("mnuChInfo"), listMember},
        {"cmdDelMber", Right::Members, [](frmMain* w) { w->mberPanel->cmdDelMber->click(); },
         listMember},
        {"mnuDelLvM", Right::Members, entry("mnuDelLvM"), listMember},
        {"cmdCz", Right::Recharge, [](frmMain* w) { w->mberPanel->cmdCz->click(); }, listMember},
        // The consumption panel shows a member only to those who may record consumption; it is
        // reached here without its menu entry.
        {"cmdCha", Right::Records,
         [](frmMain* w) {
             // mnuAddCon tests the same right, so going through it would show the refusal of the
             // menu entry and not that of cmdCha.
             w->con->txtChaID->setText("A01");
             w->con->cmdCha->click();
         }},
        // The record query's deletion and its hidden correction.
        {"cmdDelCon", Right::Admins, [](frmMain* w) { w->chaPanel->cmdDelCon->click(); },
         listRecord},
        {"cmdEditCon", Right::Admins, [](frmMain* w) { w->chaPanel->cmdEditCon->click(); },
         listRecord},
        // Buttons inside windows.
        {"frmAECon.cmdNewSp", Right::Goods, pressIn(sale, "cmdNewSp"), showMember, {}, "frmAECon"},
        {"frmChAdmin.cmdCzkcjtj",
         Right::Reports,
         pressIn(shift, "cmdCzkcjtj"),
         {},
         {},
         "frmChAdmin"},
        {"frmChAdmin.cmdJckCztj",
         Right::Reports,
         pressIn(shift, "cmdJckCztj"),
         {},
         {},
         "frmChAdmin"},
        {"frmChAdmin.cmdJfdhtj", Right::Reports, pressIn(shift, "cmdJfdhtj"), {}, {}, "frmChAdmin"},
        {"frmChAdmin.cmdJthtj", Right::Reports, pressIn(shift, "cmdJthtj"), {}, {}, "frmChAdmin"},
        {"frmChAdmin.cmdZhtj", Right::Reports, pressIn(shift, "cmdZhtj"), {}, {}, "frmChAdmin"},
    };

    // Gathers the name and right of each row for the completeness check after the loop.
    std::set<std::pair<QString, Right>> rows;
    for (const Door& d : doors) {
        SCOPED_TRACE(std::string(d.name) + " without " + rightName(d.right));
        rows.insert({QString::fromLatin1(d.name), d.right});
        // A new main window for each row, so no panel, selection or right carries over from the
        // row before.
        std::unique_ptr<frmMain> w(openMain(lacking(d.right)));
        if (d.prepare) d.prepare(w.get());
        const QWidget* panel = w->panels->currentWidget();
        // SQLite's total_changes() is a running count of the rows a connection has inserted,
        // updated or deleted. Comparing it shows a write in whatever table, even one that put the
        // old value back.
        const QString written = dbValue("SELECT total_changes()");
        prompts.clear();
        modalsSeen.clear();
        // Filled only after prompts.clear(), so that clearing cannot take the answers away.
        prompts.inputs = {d.inputs.begin(), d.inputs.end()};

        d.knock(w.get());

        // mnuEditMber without Right::Members is refused at once, which makes one prompt. Without
        // Right::Records it first asks for the member, gets "A01" and then refuses, which makes
        // two.
        EXPECT_EQ(prompts.shown.size(), d.inputs.size() + 1);
        // EXPECT does not stop the test, so a door that showed nothing gets here too, and back()
        // on an empty list would be undefined.
        const Shown last = prompts.shown.empty() ? Shown{} : prompts.shown.back();
        EXPECT_EQ(last.text, kNoPer);
        EXPECT_EQ(last.icon, prompt::Icon::Warning);
        EXPECT_EQ(last.title, QString("提示"));
        // An answer left over means that the door refused before it asked its question.
        EXPECT_TRUE(prompts.inputs.empty());
        // A button inside a window may show its host and nothing else; the other doors may show no
        // modal window at all.
        EXPECT_EQ(modalsSeen, *d.host ? std::vector<QString>{d.host} : std::vector<QString>{});
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(w->panels->currentWidget(), panel);
        EXPECT_EQ(dbValue("SELECT total_changes()"), written);
    }

    // Every right a menu entry or toolbar button tests has its row above.
    std::unique_ptr<frmMain> w(openMain());
    // Asks the program itself which rights its actions test, so a new guarded entry fails here
    // until it has a row. Buttons of panels and windows are not actions and escape this check;
    // their rows must be added by hand.
    for (QAction* a : w->findChildren<QAction*>()) {
        for (Right r : mainmenus::guard(a)) {
            EXPECT_TRUE(rows.count({a->objectName(), r}))
                << a->objectName().toStdString() << " " << rightName(r);
        }
    }
    // Both toolbars are checked against the menu entry their button runs. If the entry of button 5
    // tests Right::Settings, Tbar_5 and TopBar_5 must each have a row with that right.
    for (int i = 1; i <= 10; ++i) {
        for (Right r : mainmenus::guard(mainmenus::toolbarEntry(*w, i))) {
            for (const char* bar : {"Tbar", "TopBar"}) {
                const QString name = QStringLiteral("%1_%2").arg(bar).arg(i);
                EXPECT_TRUE(rows.count({name, r})) << name.toStdString() << " " << rightName(r);
            }
        }
    }
}

}  // namespace
