/*
 * The tests drive a real main window through its actions, toolbar buttons and keys, then look at
 * panels, texts, stored settings and recorded side effects. The fixture catches message boxes in
 * prompts, opened files and links in opened, and dialog names in modalsSeen, so a test clears
 * these lists before it counts afresh. A handler for a modal dialog must be queued with onModal
 * before the entry is triggered, since the trigger returns after the dialog has ended. Tests that
 * close the window also lose the database connection and reopen it for the fixture.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <set>

#include "app/frmAbout.h"
#include "app/frmLogin.h"
#include "app/frmMain.h"
#include "app/mainmenus.h"
#include "app/mainpanels.h"
#include "app/skin.h"
#include "contact/frmDx.h"
#include "core/appdb.h"
#include "core/install.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/sysinfo.h"
#include "platform/reportlist.h"
#include "mainfixture.h"
#include "smspeer.h"
#include "support/testenv.h"

namespace {

class MainTest : public ShopTest {
protected:
    // A skin is a style sheet on the application object, which outlives the test, so it is cleared
    // here or the next test would start with it.
    void TearDown() override {
        ShopTest::TearDown();
        qApp->setStyleSheet(QString());
    }

    // A logged-in main window; closing it in a test does not end the run.
    frmMain* open(const QString& per = "1111111111") { return openMain(per); }

    // Reads a setting straight from the database, past the session. The marker text keeps an
    // absent key apart from one stored with an empty value.
    static QString key(const char* name) {
        return sysinfo::read(appdb::conn(), QString::fromLatin1(name)).value_or("<missing>");
    }
};

// Every entry of the menu bar and the context menus, enabled or not when the window opens; the
// rights are tested when an entry runs (the door test), never by greying it out. The two actions
// on the shown member wait for the consumption panel to show one. The toolbars' buttons follow
// their entries.
TEST_F(MainTest, EveryEntryIsEnabledAtOpeningWhateverTheRights) {
    const std::set<QString> waiting = {"mnuAddMXF", "mnuEnow"};
    const QStringList entries = {
        "mnuSysSetShow", "mnuMr",      "mnuCzk",        "mnuJck",         "mnuSpset",
        "mnuSxsp",       "mnuInitDb",  "mnuBkdb",       "mnuRdb",         "mnuAddDelAdmin",
        "mnuChAdminPwd", "mnuChAdmin", "mnuAddMber",    "mnuDelMber",     "mnuEditMber",
        "mnuLMber",      "mnuAddMXF",  "mnuSearchMber", "mnuShowAllMber", "mnuEnow",
        "mnuDxqf",       "mnuAddCon",  "mnuSCon",       "mnuTodaytx",     "mnuTxgl",
        "mnuGktj",       "mnuCzbb",    "mnuJckCzJl",    "mnuDhwp",        "mnuSpjthtb",
        "mnuXfphb",      "mnuScrTop",  "mnuYephb",      "mnuSoftHelp",    "mnuWebSite",
        "mnuFb",         "mnuAbout",   "mnuChInfo",     "mnuDelLvM",      "mnuDelInfo",
        "mnuAero_0",     "mnuAero_1"};
    for (const char* per : {"1111111111", "0000000000"}) {
        SCOPED_TRACE(per);
        frmMain* w = open(per);
        QStringList seen;
        for (QMenu* menu : w->findChildren<QMenu*>()) {
            for (QAction* a : menu->actions()) {
                // An action that opens a submenu is skipped; the submenu's own entries are still
                // met, because findChildren also returns nested menus.
                if (a->isSeparator() || a->menu()) continue;
                const QString name = a->objectName();
                seen << name;
                // Skin entries are not in the name list but are already counted in seen, which is
                // why the total below adds skin::kCount.
                if (name.startsWith("mnuUI_")) {
                    EXPECT_TRUE(a->isEnabled()) << name.toStdString();
                    continue;
                }
                EXPECT_TRUE(entries.contains(name)) << "no row for " << name.toStdString();
                EXPECT_EQ(a->isEnabled(), !waiting.count(name)) << name.toStdString();
            }
        }
        for (const QString& name : entries) EXPECT_TRUE(seen.contains(name)) << name.toStdString();
        // The two name checks find missing and unknown entries; the count also finds a repeated
        // one, such as an action placed in two menus.
        EXPECT_EQ(seen.size(), entries.size() + skin::kCount);
        for (int i = 1; i <= 10; ++i) {
            // Toolbar buttons are numbered from 1 to 10, and both bars use the same number for the
            // same menu entry.
            const QAction* entry = mainmenus::toolbarEntry(*w, i);
            for (const char* bar : {"Tbar", "TopBar"}) {
                const QAction* b = w->findChild<QAction*>(QString("%1_%2").arg(bar).arg(i));
                ASSERT_NE(b, nullptr) << bar << i;
                EXPECT_TRUE(b->isEnabled()) << bar << i;
                EXPECT_EQ(b->isEnabled(), entry->isEnabled()) << bar << i;
            }
        }
        // The window goes before the next pass opens another with different rights, so the lookups
        // of that pass meet fresh objects.
        delete w;
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MainTest, PanelsShowOneAtATimeAndFollowTheirEntries) {
    frmMain* w = open();
    EXPECT_EQ(w->panels->currentWidget(), w->picMber);
    EXPECT_EQ(w->lblMberCha->text(), QString("会员查询"));
    EXPECT_EQ(w->lblXf->text(), QString("增加消费"));
    EXPECT_EQ(w->lblXfcx->text(), QString("消费查询"));
    EXPECT_FALSE(w->mnuAddMXF->isEnabled());  // no member is shown on the member panel

    // The steps share one window and build on each other. The last two use numbers just outside 1
    // to 10 and must leave the panel of the step before them on show.
    struct Step {
        std::function<void()> act;
        QWidget* shown;
    } steps[] = {
        {[&] { w->mnuAddCon->trigger(); }, w->picCon},
        {[&] { w->mnuSearchMber->trigger(); }, w->picMber},
        {[&] { w->Tbar_ButtonClick(1); }, w->picCon},
        {[&] { w->TopBar_ButtonClick(4); }, w->picMber},
        {[&] { w->Tbar_ButtonClick(3); }, w->picChaCon},
        {[&] { w->Tbar_ButtonClick(0); }, w->picChaCon},  // no such button
        {[&] { w->Tbar_ButtonClick(11); }, w->picChaCon},
    };
    for (const Step& s : steps) {
        s.act();
        for (QWidget* p : {w->picMber, w->picCon, w->picChaCon})
            EXPECT_EQ(p->isVisible(), p == s.shown);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MainTest, FunctionKeysReachTheirEntries) {
    frmMain* w = open();
    // Qt matches shortcuts against the active window, so the key clicks would reach no entry
    // without this.
    QApplication::setActiveWindow(w);
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(w->panels->currentWidget(), w->picCon);
    QTest::keyClick(w, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], paths::shipFolder() + "/help.rtf");
}

TEST_F(MainTest, UnguardedEntriesRunWithoutAnyRight) {
    put(paths::iniFile(),
        "[links]\nsite=https://shop.example/\n");  // a trailing "/" is not doubled
    // The link settings are read from the ini file here, so the file has to be written first and
    // the window opened afterwards.
    ASSERT_TRUE(succeeded(install::load()));
    frmMain* w = open("0000000000");
    const QString help = paths::shipFolder() + "/help.rtf";
    struct Case {
        std::function<void()> act;
        const char* opens;   // handed to the system
        const char* window;  // shown modally
    } cases[] = {
        {[&] { w->mnuSoftHelp->trigger(); }, "help", ""},
        {[&] { w->Tbar_ButtonClick(10); }, "help", ""},  // "帮助" is the help, not About
        {[&] { w->mnuWebSite->trigger(); }, "https://shop.example/", ""},
        {[&] { w->mnuFb->trigger(); }, "https://shop.example/lw/?v=quorix", ""},
        {[&] { w->mnuAbout->trigger(); }, "", "frmAbout"},
        {[&] { w->mnuChAdminPwd->trigger(); }, "", "frmChMyPwd"},
        {[&] { w->mnuDhwp->trigger(); }, "", "frmExtb"},
        {[&] { w->mnuChAdmin->trigger(); }, "", "frmChAdmin"},
        {[&] { w->mnuDxqf->trigger(); }, "", "frmDx"},
        {[&] { w->mnuSearchMber->trigger(); }, "", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        modalsSeen.clear();
        // A handler is queued just for the cases that expect a window; it rejects the dialog,
        // without which act() would not return.
        if (*c.window) onModal([](QDialog* d) { d->reject(); });
        c.act();
        // The help path is known at run time, so the table holds the word "help" as a marker that
        // is swapped for the path here.
        const QString target = QString(c.opens) == "help" ? help : QString(c.opens);
        EXPECT_EQ(opened, target.isEmpty() ? std::vector<QString>{} : std::vector<QString>{target});
        EXPECT_EQ(modalsSeen, *c.window ? std::vector<QString>{c.window} : std::vector<QString>{});
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MainTest, AboutShowsTheVersionOpensItsLinksAndClosesOnEnterAndEsc) {
    frmMain* w = open("0000000000");
    // One pass per closing key. Each pass clicks both links, which gives the four recorded
    // openings checked at the end.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        onModal([&, key](QDialog* d) {
            auto* about = qobject_cast<frmAbout*>(d);
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(d->windowTitle(), QString("关于 澄峦会员管理系统"));
            EXPECT_EQ(about->lblVer->text(), "版本：" + install::version());
            EXPECT_EQ(about->cmdWebSite->text(), install::siteUrl());
            EXPECT_EQ(about->cmdEmail->text(), install::supportEmail());
            about->cmdWebSite->click();
            about->cmdEmail->click();
            EXPECT_TRUE(d->isVisible());
            // The key goes to the link button, not to the dialog, so it must close the window even
            // when a button receives it.
            QTest::keyClick(about->cmdWebSite, static_cast<Qt::Key>(key));
            EXPECT_FALSE(d->isVisible());
        });
        w->mnuAbout->trigger();
    }
    ASSERT_EQ(opened.size(), 4u);
    // The caption shows the site without a trailing slash, while the address handed to the system
    // has one.
    EXPECT_EQ(opened[0], install::siteUrl() + "/");
    EXPECT_EQ(opened[1], "mailto:" + install::supportEmail());
    // Each part is read as a number, so "01" becomes 1 and "002" becomes 2; a missing third part
    // is filled with 0, as in "2.0".
    EXPECT_EQ(frmAbout::versionText("1.01.002"), QString("版本：1.1.2"));
    EXPECT_EQ(frmAbout::versionText("2.0"), QString("版本：2.0.0"));
}

TEST_F(MainTest, TitleFollowsTheShopName) {
    // An empty shop name and the word "noname" both count as no name, and the title then drops the
    // shop part together with its separator.
    struct Case {
        const char* shop;
        const char* want;
    } cases[] = {
        {"", "澄峦会员管理系统 - [当前管理员：店长]"},
        {"noname", "澄峦会员管理系统 - [当前管理员：店长]"},
        {"澄峦小店", "澄峦会员管理系统 - [澄峦小店 | 当前管理员：店长]"},
    };
    frmMain* w = open();
    // The name changes after the window was opened, so the expected titles show that UpdateTitle
    // reads the session at each call.
    session().AdminName = "店长";
    for (const Case& c : cases) {
        session().ShopName = c.shop;
        w->UpdateTitle();
        EXPECT_EQ(w->windowTitle(), QString(c.want)) << c.shop;
    }
}

// Only one skin entry and one Aero entry carry the check mark, and only one toolbar shows.
void expectLook(frmMain* w, int ui, bool aero) {
    // Index 19 is the plain look: it has an empty style sheet and shows Tbar, while the other
    // indexes have a sheet and show TopBar.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(w->mnuUI[i]->isChecked(), i == ui) << i;
    EXPECT_EQ(w->mnuAero[0]->isChecked(), aero);
    EXPECT_EQ(w->mnuAero[1]->isChecked(), !aero);
    EXPECT_EQ(w->Tbar->isVisible(), ui == 19);
    EXPECT_EQ(w->TopBar->isVisible(), ui != 19);
    EXPECT_EQ(qApp->styleSheet(), skin::styleSheet(ui, aero));
    EXPECT_EQ(qApp->styleSheet().isEmpty(), ui == 19);  // the skins ship beside the tests
}

TEST_F(MainTest, SkinAndAeroChoicesApplyAndSurviveARestart) {
    frmMain* w = open("0000000000");
    expectLook(w, 19, false);

    // Skin and Aero are independent choices, and each step starts from the state of the one
    // before. Switching Aero on under skin 19 keeps 19, and going on to skin 12 keeps Aero on.
    // Skin 12 is triggered twice because picking the checked entry again must not uncheck it.
    struct Step {
        QAction* entry;
        int ui;
        bool aero;
    } steps[] = {
        {w->mnuUI[3], 3, false},   {w->mnuUI[19], 19, false}, {w->mnuAero[0], 19, true},
        {w->mnuUI[12], 12, true},  {w->mnuUI[12], 12, true},  {w->mnuAero[1], 12, false},
        {w->mnuAero[0], 12, true},
    };
    for (const Step& s : steps) {
        s.entry->trigger();
        expectLook(w, s.ui, s.aero);
        EXPECT_EQ(key("ui"), QString::number(s.ui));
        EXPECT_EQ(key("aero"), s.aero ? "yes" : "no");
        EXPECT_EQ(session().UiIndex, s.ui);
        EXPECT_EQ(session().AeroOn, s.aero);
    }
    EXPECT_TRUE(prompts.shown.empty());
    w->close();

    // A restart reads both keys at start-up and the main window follows them.
    session() = Session();
    // With a new session and no style sheet, the 12 and true expected below can come only from the
    // stored keys.
    qApp->setStyleSheet(QString());
    frmLogin login;
    ASSERT_TRUE(login.Form_Load());
    EXPECT_EQ(qApp->styleSheet(), skin::styleSheet(12, true));
    expectLook(open(), 12, true);
}

TEST_F(MainTest, PanelsFillTheWindowAtAnySize) {
    frmMain* w = open();
    auto fills = [w](const char* when) {
        // Layout changes arrive as events, so they are processed before the geometries are
        // compared.
        QApplication::processEvents();
        EXPECT_EQ(w->panels->geometry(), w->centralWidget()->geometry()) << when;
        for (QWidget* p : {w->picMber, w->picCon, w->picChaCon}) {
            w->panels->setCurrentWidget(p);
            EXPECT_EQ(p->geometry(), w->panels->rect()) << when << p->objectName().toStdString();
        }
    };
    // A window may refuse a size such as 1 by 1 because of its minimum, so the check compares the
    // panels with the central widget and not with the requested size.
    for (QSize size : {QSize(1400, 900), QSize(160, 90), QSize(1, 1), QSize(800, 600)}) {
        w->resize(size);
        fills("resized");
    }
    w->showMinimized();
    QApplication::processEvents();
    w->showNormal();
    fills("restored");
}

TEST(InfoColumns, WidthsAreWholePartsOfTheFactors) {
    // The record list of 9505 with a reserve of 428 (the frame and scroll bar of the list).
    const std::vector<int> want = {916, 1416, 1397, 807, 2033, 2586};
    // The width shared out is 9505 - 428 = 9077, but the six results add up to 9155. The factors
    // therefore sum to slightly more than one, and the reserve has to take up the 78 extra units.
    EXPECT_EQ(mainpanels::factorWidths(9505 - 428, mainpanels::kInfoFactors), want);

    ReportList lvInfo;
    lvInfo.setColumns({"消费编号", "消费金额", "所得积分", "操作员", "消费日期", "备注"});
    // This is called once; the later resizes must update the columns by themselves.
    mainpanels::followInfoColumns(&lvInfo);
    lvInfo.show();
    for (int width : {629, 1200, 400}) {
        lvInfo.resize(width, 200);
        QApplication::processEvents();
        // Here the reserve is 29 pixels, so a list 629 wide shares out 600.
        const auto widths = mainpanels::factorWidths(width - 29, mainpanels::kInfoFactors);
        int sum = 0;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(lvInfo.columnWidth(i), widths[i]) << width << " " << i;
            sum += widths[i];
        }
        EXPECT_LE(sum, lvInfo.viewport()->width()) << width;  // no sideways scrolling
    }
}

// Closing the main window releases the connection and ends the program; a shift handover keeps
// the program running.
TEST_F(MainTest, ClosingEndsTheProgramUnlessAShiftIsHandedOver) {
    // Otherwise Qt itself would end the event loop when the last window closes, and the handover
    // pass could not show that the program goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    for (bool handover : {false, true}) {
        // The first pass closed the connection along with its window, so the second pass needs a
        // new one.
        if (!appdb::conn().isOpen()) {
            ASSERT_TRUE(succeeded(appdb::open()));
        }
        QPointer<frmMain> w = open();
        w->keepRunningOnClose = handover;
        // The close is delayed until the event loop runs, because a request to quit made before
        // exec() has no effect.
        QTimer::singleShot(0, w, [w] { w->close(); });
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        // Exit code 7 means the loop was still alive after 300 ms. When the close ends the
        // program, exec() returns 0 before this timer fires.
        QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        stillRunning.start(300);
        const int code = QCoreApplication::exec();
        EXPECT_EQ(code, handover ? 7 : 0) << handover;
        EXPECT_FALSE(appdb::conn().isOpen());
        // Carries out a pending deferred delete now, so that the pointer can be checked and the
        // next pass does not meet the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
    }
    QApplication::setQuitOnLastWindowClosed(true);
    ASSERT_TRUE(succeeded(appdb::open()));  // the fixture closes what it opened
}

// An SMS request still waiting for a service that never answers ends with the main window: the
// close cancels it at once, and the SMS window says nothing of it, as of any request stopped.
TEST_F(MainTest, ClosingEndsAnSmsRequestThatWaitsAtOnce) {
    QElapsedTimer sinceClose;
    QPointer<frmMain> w = open();
    // The clock starts right before the close. If the close never happens it stays invalid, which
    // the isValid check after the click reports.
    auto closeMain = [&] {
        sinceClose.start();
        w->close();
    };
    // The service's thread hands the request's arrival to the window's.
    QuickSms silent(
        [&](int) {
            // The callback runs on the service's thread, where widgets must not be touched. The
            // further 300 ms let the login settle into its wait before the window closes.
            QMetaObject::invokeMethod(
                w, [&] { QTimer::singleShot(300, w, closeMain); }, Qt::QueuedConnection);
        },
        false);
    // A time-out the test can wait out: without the cancel the login would end in it, and say so.
    put(paths::iniFile(), "[sms]\nbase=" + silent.base() + "/\ntimeout=5\n");
    ASSERT_TRUE(succeeded(install::load()));
    // The SMS window is a separate object on the stack, so it outlives the main window and can be
    // inspected afterwards.
    frmDx sms;
    sms.show();
    sms.txtID->setText("shop");
    sms.txtPwd->setText("pw");
    // The click returns when the request has ended, and events are handled during that wait; this
    // is how the queued close can run inside it.
    sms.cmdLogin->click();
    ASSERT_TRUE(sinceClose.isValid());
    // Measured from the close to the end of the click, so a short time shows that the cancel ended
    // the request and not the time-out.
    EXPECT_LT(sinceClose.elapsed(), 500);
    EXPECT_EQ(silent.requests(), 1);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
    // The notice is gone and the login button works again, so the cancelled window is left ready
    // for another try.
    EXPECT_TRUE(sms.picInfo->isHidden());
    EXPECT_TRUE(sms.cmdLogin->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    ASSERT_TRUE(succeeded(appdb::open()));  // the fixture closes what it opened
}

}  // namespace
