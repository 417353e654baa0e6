#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>

#include "contact/frmDx.h"
#include "contact/httpget.h"
#include "core/session.h"
#include "platform/progress.h"
#include "platform/reportlist.h"
#include "smsfixture.h"
#include "smspeer.h"

namespace {

const QString kBadNet = QStringLiteral("登陆失败！网络错误！");

class SmsWindow : public SmsTest {
protected:
    void SetUp() override {
        SmsTest::SetUp();
        service->addAccount("shop", QStringLiteral("密码123"), 10);
    }

    static void login(frmDx& w, const QString& account = "shop",
                      const QString& pwd = QStringLiteral("密码123")) {
        w.txtID->setText(account);
        w.txtPwd->setText(pwd);
        w.cmdLogin->click();
    }
    static bool loggedIn(const frmDx& w) {
        return w.picLogin->isHidden() && !w.picInfo->isHidden();
    }
    static QStringList column(const ReportList* list, int col) {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r) out << list->text(r, col);
        return out;
    }
    // Five members with mobile numbers, listed by the filter and all checked.
    void fiveRecipients(frmDx& w) {
        for (int i = 1; i <= 5; ++i)
            member(QString("S%1").arg(i), [i](SmsMember& m) {
                m.name = QStringLiteral("会员%1").arg(i);
                m.tel = QString("1390000000%1").arg(i);
            });
        w.cmdFind->click();
        ASSERT_EQ(w.lvMber->rowCount(), 5);
    }
};

TEST_F(SmsWindow, LoginRefusesEmptyBoxesAWrongPasswordAndEveryOtherAnswer) {
    frmDx w;
    EXPECT_EQ(w.windowTitle(), "短信平台");
    w.cmdLogin->click();
    EXPECT_EQ(prompts.last(), "账号不能为空！");
    w.txtID->setText("shop");
    w.cmdLogin->click();
    EXPECT_EQ(prompts.last(), "密码不能为空！");
    EXPECT_TRUE(service->requests.empty());

    // Blanks are an account like any other, sent as they are.
    login(w, "  ", "x");
    EXPECT_EQ(prompts.last(), "账号或密码不正确！");
    EXPECT_TRUE(service->target(0).startsWith("/login/?id=%20%20&pwd="));
    login(w, "shop", "密码12");
    EXPECT_EQ(prompts.last(), "账号或密码不正确！");

    const struct {
        const char* what;
        FakeSms::Reply reply;
    } cases[] = {
        {"n", {200, "n", false}},         {"f", {200, "f", false}},
        {"HTTP 500", {500, "10", false}}, {"garbage", {200, "OK 10", false}},
        {"empty", {200, "", false}},      {"a number and letters", {200, "10a", false}},
        {"silence", {200, "10", true}},
    };
    setTimeout(0.3);
    for (const auto& c : cases) {
        prompts.clear();
        service->force(c.reply);
        login(w);
        EXPECT_EQ(prompts.last(), kBadNet) << c.what;
        EXPECT_FALSE(loggedIn(w)) << c.what;
        EXPECT_TRUE(w.cmdLogin->isEnabled() && w.txtID->isEnabled() && w.txtPwd->isEnabled());
        EXPECT_EQ(w.txtPwd->text(), QStringLiteral("密码123"));
    }
    EXPECT_TRUE(session().DxUser.isEmpty());
    EXPECT_TRUE(session().DxPwd.isEmpty());

    // A count with a line break after it is a count, and shows without it.
    service->force({200, "12\r\n", false});
    login(w);
    ASSERT_TRUE(loggedIn(w));
    EXPECT_EQ(w.lblNum->text(), "12条");
}

TEST_F(SmsWindow, LoginShowsTheCountAndReopeningLogsInAgainUntilLogOut) {
    {
        frmDx w;
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(w.picInfo->isHidden());
        w.txtID->setFocus();
        QTest::keyClicks(w.txtID, "shop");
        QTest::keyClick(w.txtID, Qt::Key_Return);
        EXPECT_TRUE(w.txtPwd->hasFocus());
        EXPECT_TRUE(service->requests.empty());
        w.txtPwd->setText(QStringLiteral("密码123"));
        QTest::keyClick(w.txtPwd, Qt::Key_Return);
        ASSERT_TRUE(loggedIn(w));
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(service->target(0), "/login/?id=shop&pwd=023b1f07f0a78fc82f15fc1cebe93524");
        EXPECT_EQ(w.lblID->text(), "账号：shop");
        EXPECT_EQ(w.lblNum->text(), "10条");
        EXPECT_EQ(session().DxUser, "shop");
        EXPECT_EQ(session().DxPwd, QStringLiteral("密码123"));
    }
    // Opening again logs in before the window shows, with the count as it is now.
    service->addAccount("shop", QStringLiteral("密码123"), 0);
    {
        frmDx w;
        EXPECT_EQ(service->requests.size(), 2u);
        ASSERT_TRUE(loggedIn(w));
        EXPECT_EQ(w.lblNum->text(), "0条");
    }
    // A failed login on opening keeps the account and shows it in the boxes; sending waits for a
    // login that succeeds.
    service->force({500, "", false});
    {
        frmDx w;
        EXPECT_EQ(prompts.last(), kBadNet);
        EXPECT_FALSE(loggedIn(w));
        EXPECT_EQ(w.txtID->text(), "shop");
        EXPECT_EQ(w.txtPwd->text(), QStringLiteral("密码123"));
        EXPECT_EQ(session().DxUser, "shop");
        w.txtCon->setPlainText("hi");
        w.cmdSend->click();
        EXPECT_EQ(prompts.last(), "请先登陆短信平台！");
        login(w);
        ASSERT_TRUE(loggedIn(w));
        w.show();
        QApplication::setActiveWindow(&w);
        w.cmdExit->click();
        EXPECT_FALSE(loggedIn(w));
        EXPECT_EQ(w.txtID->text(), "");
        EXPECT_EQ(w.txtPwd->text(), "");
        EXPECT_TRUE(w.txtID->hasFocus());
        EXPECT_TRUE(session().DxUser.isEmpty() && session().DxPwd.isEmpty());
    }
    const std::size_t before = service->requests.size();
    frmDx w;
    EXPECT_EQ(service->requests.size(), before);
    EXPECT_FALSE(loggedIn(w));
}

// The login on opening runs before the window shows, its message before the window too. A wait
// for the service shows a progress window past a moment, with the events handled all along, and
// its 取消 ends the request at once: the window opens logged out and says nothing.
TEST_F(SmsWindow, TheLoginOnOpeningShowsItsWaitAndCanBeStopped) {
    // What is said is said with neither the window nor a progress window showing.
    struct InOrder : ScriptedPrompt {
        bool overAWindow = false;
        void message(QWidget* parent, prompt::Icon icon, const QString& title,
                     const QString& text) override {
            overAWindow =
                overAWindow || ProgressWindow::anyOpen() || (parent && parent->isVisible());
            ScriptedPrompt::message(parent, icon, title, text);
        }
    } said;
    prompt::setHandler(&said);
    session().DxUser = "shop";
    session().DxPwd = QStringLiteral("密码123");
    const FakeSms::Reply silence{200, "9", true};
    const struct {
        const char* what;
        std::optional<FakeSms::Reply> reply;  // none: the service's own answer
        double timeout;
        bool stop;  // 取消 as soon as the progress window shows
        bool waitShown;
        QString message;
    } cases[] = {
        {"an answer at once", std::nullopt, 5, false, false, ""},
        {"a wrong password at once", FakeSms::Reply{200, "p", false}, 5, false, false,
         QStringLiteral("账号或密码不正确！")},
        {"no answer until the time-out", silence, 0.6, false, true, kBadNet},
        {"no answer, and 取消", silence, 5, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        said.clear();
        setTimeout(c.timeout);
        if (c.reply) service->force(*c.reply);
        QElapsedTimer clock;
        clock.start();
        qint64 asked = -1, lastBeat = -1, longestGap = 0, stoppedAt = -1;
        QStringList waitShown;  // the progress window's caption, text and button
        service->onRequest = [&](int) { asked = lastBeat = clock.elapsed(); };
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            if (lastBeat >= 0) longestGap = std::max(longestGap, clock.elapsed() - lastBeat);
            if (asked >= 0) lastBeat = clock.elapsed();
            auto* p = qobject_cast<ProgressWindow*>(QApplication::activeModalWidget());
            if (!p || p->lblStage->text().isEmpty() || !waitShown.isEmpty()) return;
            waitShown << p->windowTitle() << p->lblStage->text()
                      << (p->cmdStop ? p->cmdStop->text() : QString());
            if (!c.stop) return;
            stoppedAt = clock.elapsed();
            QTest::mouseClick(p->cmdStop, Qt::LeftButton);
        });
        beat.start(10);
        frmDx w;
        const qint64 loaded = clock.elapsed();
        beat.stop();
        longestGap = std::max(longestGap, loaded - lastBeat);
        service->onRequest = nullptr;
        ASSERT_GE(asked, 0);
        EXPECT_LT(longestGap, 200);
        EXPECT_FALSE(ProgressWindow::anyOpen());
        const QStringList shown = {QStringLiteral("短信平台"), QStringLiteral("正在登陆短信平台……"),
                                   QStringLiteral("取消")};
        EXPECT_EQ(waitShown, c.waitShown ? shown : QStringList());
        if (c.stop) {
            EXPECT_LT(loaded - stoppedAt, 500);
        }
        EXPECT_EQ(said.last(), c.message);
        EXPECT_LE(said.shown.size(), 1u);
        EXPECT_FALSE(said.overAWindow);
        EXPECT_EQ(loggedIn(w), !c.reply);
        EXPECT_TRUE(w.cmdLogin->isEnabled() && w.txtID->isEnabled() && w.txtPwd->isEnabled());
        EXPECT_EQ(w.txtID->text(), "shop");
        EXPECT_EQ(session().DxUser, "shop");  // a login that did not succeed keeps the account
    }
}

TEST_F(SmsWindow, ServicePagesOpenInTheBrowserForTheAccount) {
    service->addAccount(QStringLiteral("店 1"), "pw", 3);
    frmDx w;
    login(w, QStringLiteral("店 1"), "pw");
    ASSERT_TRUE(loggedIn(w));
    w.cmdRec->click();
    w.cmdChDxPwd->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], service->base() + "/rec/?id=%B5%EA%201");
    EXPECT_EQ(opened[1], service->base() + "/chpwd/?id=%B5%EA%201");
    EXPECT_EQ(service->requests.size(), 1u);  // pages are opened, never fetched
}

TEST_F(SmsWindow, RecipientsComeFromTheFilterOrOneByOne) {
    member("M1", [](SmsMember& m) { m.name = QStringLiteral("张三"); });
    member("M2", [](SmsMember& m) {
        m.name = QStringLiteral("张四");
        m.tp = 1;
        m.tel = "13900000002";
    });
    member("M3", [](SmsMember& m) {
        m.name = QStringLiteral("李五");
        m.tel = "";
    });
    frmDx w;
    w.show();
    auto search = [&](const QString& text) {
        w.txtIDName->setText(text);
        QTest::keyClick(w.txtIDName, Qt::Key_Return);
    };
    search(QStringLiteral("李五"));  // found, but without a mobile number
    EXPECT_EQ(w.lvMber->rowCount(), 0);
    EXPECT_TRUE(prompts.shown.empty());
    search(QStringLiteral("张三"));
    search("m1");
    ASSERT_EQ(w.lvMber->rowCount(), 1);
    EXPECT_EQ(w.lvMber->rowCells(0),
              (QStringList{"M1", QStringLiteral("张三"), "13800000000", QStringLiteral("积分卡"),
                           "100", QStringLiteral("东街1号")}));
    EXPECT_TRUE(w.lvMber->isChecked(0));
    search(QStringLiteral("张"));
    ASSERT_FALSE(w.picSel->isHidden());
    EXPECT_EQ(column(w.lvSel, 0), (QStringList{"M1", "M2"}));
    EXPECT_EQ(column(w.lvSel, 2),
              (QStringList{QStringLiteral("积分卡"), QStringLiteral("储值卡")}));
    w.lvSel->selectRow(1);
    w.cmdSelOK->click();
    EXPECT_TRUE(w.picSel->isHidden());
    EXPECT_EQ(column(w.lvMber, 0), (QStringList{"M1", "M2"}));
    EXPECT_TRUE(w.lvMber->isChecked(1));
    search("0000");
    EXPECT_EQ(prompts.last(), "查找的会员不存在！");

    // The empty text offers at most 17 members, the walk-in card among them but not listed.
    for (int i = 0; i < 20; ++i) member(QString("N%1").arg(i, 2, 10, QChar('0')));
    search("");
    EXPECT_EQ(w.lvSel->rowCount(), 16);
    w.cmdSelCC->click();
    EXPECT_TRUE(w.picSel->isHidden());

    w.cmdFxxz->click();
    EXPECT_FALSE(w.lvMber->isChecked(0) || w.lvMber->isChecked(1));
    w.lvMber->setChecked(1, true);
    w.cmdFxxz->click();
    EXPECT_TRUE(w.lvMber->isChecked(0) && !w.lvMber->isChecked(1));
    w.cmdSelAll->click();
    EXPECT_TRUE(w.lvMber->isChecked(0) && w.lvMber->isChecked(1));

    // A filter replaces the whole list, checks included; showing all keeps the boxes' text.
    w.lvMber->setChecked(0, false);
    w.chXiaofei->setChecked(true);
    w.txtYuan->setText("99999");
    w.cmdFind->click();
    EXPECT_EQ(w.lvMber->rowCount(), 0);
    w.cmdShowAll->click();
    EXPECT_FALSE(w.chXiaofei->isChecked());
    EXPECT_EQ(w.txtYuan->text(), "99999");
    EXPECT_EQ(w.lvMber->rowCount(), 22);  // every member with a mobile number
    for (int r = 0; r < w.lvMber->rowCount(); ++r) EXPECT_TRUE(w.lvMber->isChecked(r));

    // Members that cannot be read are the database's error, never "not found".
    prompts.clear();
    ASSERT_TRUE(appdb::conn().execScript("ALTER TABLE mber RENAME TO mber_away;"));
    search(QStringLiteral("张"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompts.shown[0].title, "错误提示");
    EXPECT_TRUE(w.picSel->isHidden());
}

TEST_F(SmsWindow, TheMessageBoxTakesThePlaceholderAtTheCursor) {
    frmDx w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtCon->setPlainText(QStringLiteral("您好"));
    w.txtCon->selectAll();
    w.cmdIName->click();
    w.cmdIName->click();
    EXPECT_EQ(w.txtCon->toPlainText(), QStringLiteral("#姓名##姓名#"));
    EXPECT_TRUE(w.txtCon->hasFocus());
    w.cmdClear->click();
    EXPECT_EQ(w.txtCon->toPlainText(), "");
}

TEST_F(SmsWindow, SendingCountsDownForEachCheckedMember) {
    frmDx w;
    w.show();
    login(w);
    fiveRecipients(w);
    w.lvMber->setChecked(1, false);
    w.txtCon->setPlainText(QStringLiteral("#姓名#，新品到店 & 8折"));
    QStringList statuses;
    service->onRequest = [&](int) {
        statuses << w.StBar->currentMessage();
        EXPECT_FALSE(w.cmdSend->isEnabled() || w.lvMber->isEnabled() || w.txtCon->isEnabled() ||
                     w.cmdFind->isEnabled() || w.cmdExit->isEnabled());
        EXPECT_TRUE(w.cmdStop->isEnabled());
    };
    w.cmdSend->click();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(statuses, (QStringList{"已经发送0个，总共4个。正在向13900000001发送...",
                                     "已经发送1个，总共4个。正在向13900000003发送...",
                                     "已经发送2个，总共4个。正在向13900000004发送...",
                                     "已经发送3个，总共4个。正在向13900000005发送..."}));
    ASSERT_EQ(service->sent.size(), 4u);
    EXPECT_EQ(service->sent[2].num, "13900000004");
    EXPECT_EQ(service->sent[2].con, QStringLiteral("会员4，新品到店 & 8折"));
    EXPECT_EQ(w.lblNum->text(), "6条");
    EXPECT_EQ(w.StBar->currentMessage(), "发送完毕！");
    EXPECT_TRUE(w.cmdSend->isEnabled() && w.lvMber->isEnabled() && w.cmdExit->isEnabled());
    EXPECT_FALSE(w.cmdStop->isEnabled());
    EXPECT_FALSE(w.lvMber->isChecked(1));  // the checks stay as they were
}

TEST_F(SmsWindow, EachAnswerToASendIsHandled) {
    frmDx w;
    w.show();
    login(w);
    fiveRecipients(w);
    w.txtCon->setPlainText("hello");
    setTimeout(0.3);
    const FakeSms::Reply f{200, "f", false};
    auto body = [](const char* b) { return FakeSms::Reply{200, b, false}; };
    const struct {
        const char* what;
        std::vector<FakeSms::Reply> replies;
        std::size_t requests;
        QString status, message, count;
    } cases[] = {
        {"one failed message",
         {body("9\r\n"), f, body(" 8 "), body("7.0"), body("6")},
         5,
         "发送完毕！",
         "",
         "6条"},
        {"no messages left",
         {body("4"), body("3"), body("n")},
         3,
         "您账户里的短信数量已不足。",
         "您账户里的短信数量已不足！",
         "3条"},
        {"wrong account", {body("p")}, 1, "您的账号或密码错误。", "账号或密码错误！", "3条"},
        {"HTTP error", {body("2"), {500, "1", false}}, 2, "网络错误。", "网络错误！", "2条"},
        {"garbage", {body("1"), body("1a")}, 2, "网络错误。", "网络错误！", "1条"},
        {"silence", {body("0"), {200, "0", true}}, 2, "网络错误。", "网络错误！", "0条"},
        // The service may have sent the message it hung up on: it is not asked again, on the
        // connection the last answer left open or on a new one.
        {"a hang-up",
         {FakeSms::keptOpen("5"), FakeSms::hangUp()},
         2,
         "网络错误。",
         "网络错误！",
         "5条"},
    };
    for (const auto& c : cases) {
        prompts.clear();
        const std::size_t before = service->requests.size();
        for (const auto& r : c.replies) service->force(r);
        w.cmdSend->click();
        EXPECT_EQ(service->requests.size() - before, c.requests) << c.what;
        EXPECT_EQ(w.StBar->currentMessage(), c.status) << c.what;
        EXPECT_EQ(prompts.last(), c.message) << c.what;
        EXPECT_EQ(w.lblNum->text(), c.count) << c.what;
        EXPECT_TRUE(w.cmdSend->isEnabled() && !w.cmdStop->isEnabled()) << c.what;
    }
}

// A service that answers at once leaves no wait for the events to slip through: the send still
// handles them on every request, so a 停止 pressed after some requests lets at most the one under
// way reach the service.
TEST_F(SmsWindow, StopDuringASendToAFastServiceLetsAtMostOneMoreRequestThrough) {
    constexpr int kMembers = 300;
    constexpr int kStopAt = 100;  // the send that is under way when 停止 is pressed
    {
        db::Transaction t(appdb::conn());
        for (int i = 0; i < kMembers; ++i) member(QString("F%1").arg(i, 4, 10, QChar('0')));
        ASSERT_TRUE(succeeded(t.commit()));
    }
    frmDx w;
    w.show();
    // The login is request 0, the sends follow.
    QuickSms quick([&w](int i) {
        if (i == kStopAt)
            QMetaObject::invokeMethod(
                &w, [&w] { w.cmdStop->click(); }, Qt::QueuedConnection);
    });
    useService(QString::fromLatin1(quick.base()), 5);
    login(w);
    ASSERT_TRUE(loggedIn(w));
    w.cmdFind->click();
    w.txtCon->setPlainText("hello");
    w.cmdSend->click();
    EXPECT_GE(quick.requests(), 1 + kStopAt);
    EXPECT_LE(quick.requests(), 1 + kStopAt + 1);
    EXPECT_EQ(w.StBar->currentMessage(), "");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(w.cmdSend->isEnabled() && !w.cmdStop->isEnabled());
}

// A request the service never answers is not waited for once the send or the login is stopped:
// 停止, closing the window and the program's end each end it at once, even with an hour's
// time-out, and nothing is said afterwards (over a closed window least of all).
TEST_F(SmsWindow, AStopEndsTheRequestUnderWayAtOnceAndSaysNothing) {
    setTimeout(3600);
    for (int i = 1; i <= 3; ++i) member(QString("S%1").arg(i));
    const struct {
        const char* what;
        bool login;  // the request ended is the login's; otherwise a send's
        std::function<void(frmDx&)> stop;
        bool closed;
    } cases[] = {
        {"closing during a login", true, [](frmDx& w) { w.close(); }, true},
        {"停止 during a send", false, [](frmDx& w) { w.cmdStop->click(); }, false},
        {"closing during a send", false, [](frmDx& w) { w.close(); }, true},
        {"the program's end during a send", false, [](frmDx&) { http::cancelAll(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmDx w;
        w.show();
        if (!c.login) {
            if (!loggedIn(w)) login(w);
            ASSERT_TRUE(loggedIn(w));
            w.cmdFind->click();
            w.txtCon->setPlainText("hello");
        }
        prompts.clear();
        const std::size_t before = service->requests.size();
        service->force({200, "9", true});  // never answers
        service->onRequest = [&](int) { c.stop(w); };
        if (c.login)
            login(w);
        else
            w.cmdSend->click();
        service->onRequest = nullptr;
        EXPECT_EQ(service->requests.size() - before, 1u);
        EXPECT_TRUE(prompts.shown.empty()) << prompts.last().toStdString();
        EXPECT_EQ(w.isVisible(), !c.closed);
        if (c.login) {
            EXPECT_FALSE(loggedIn(w));
            EXPECT_TRUE(w.cmdLogin->isEnabled());
        } else {
            EXPECT_EQ(w.StBar->currentMessage(), "");
            EXPECT_TRUE(w.cmdSend->isEnabled() && !w.cmdStop->isEnabled());
        }
    }
}

TEST_F(SmsWindow, NothingIsSentWithoutLoginTextOrCheckedMembers) {
    frmDx w;
    w.show();
    QApplication::setActiveWindow(&w);
    fiveRecipients(w);
    w.txtCon->setPlainText("hello");
    w.cmdSend->click();
    EXPECT_EQ(prompts.last(), "请先登陆短信平台！");
    login(w);
    w.txtCon->clear();
    w.cmdSend->click();
    EXPECT_EQ(prompts.last(), "短信内容不能为空！");
    EXPECT_TRUE(w.txtCon->hasFocus());
    w.txtCon->setPlainText(" ");
    w.cmdFxxz->click();
    w.cmdSend->click();
    EXPECT_EQ(prompts.last(), "您没有指定任何会员！");
    EXPECT_TRUE(w.cmdSend->isEnabled() && w.lvMber->isEnabled() && !w.cmdStop->isEnabled());
    EXPECT_EQ(service->requests.size(), 1u);  // the login only
}

// A service that answers too much, sends the client elsewhere or never finishes its answer: the
// send ends in a network error within the time-out, nothing is counted, and the window keeps
// handling events while it waits.
TEST_F(SmsWindow, AMisbehavingServiceEndsTheSendInANetworkErrorWithinTheTimeOut) {
    frmDx w;
    w.show();
    login(w);
    ASSERT_EQ(w.lblNum->text(), "10条");
    member("S1");
    w.cmdFind->click();
    w.txtCon->setPlainText("hello");
    FakeSms elsewhere;  // another port of this machine, which would take the message
    elsewhere.addAccount("shop", QStringLiteral("密码123"), 10);
    setTimeout(1);
    const struct {
        const char* what;
        std::function<void()> force;
    } cases[] = {
        {"a count past the cap", [&] { service->forceBody(QByteArray(64 * 1024 + 1, '9')); }},
        {"50 MB of digits", [&] { service->forceBody(QByteArray(50 << 20, '9')); }},
        {"a redirect to another port",
         [&] { service->forceRedirect(elsewhere.base().toLatin1() + service->target(1)); }},
        {"an endless chunked body", [&] { service->forceStream(FakeSms::Stream::Endless); }},
        {"a slow drip", [&] { service->forceStream(FakeSms::Stream::Drip); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        c.force();
        bool handled = false;  // an event handled while the answer is awaited
        service->onRequest = [&](int) {
            QTimer::singleShot(0, &w, [&] { handled = w.cmdStop->isEnabled(); });
        };
        QElapsedTimer clock;
        clock.start();
        w.cmdSend->click();
        EXPECT_LT(clock.elapsed(), 2500);
        EXPECT_TRUE(handled);
        EXPECT_EQ(w.StBar->currentMessage(), "网络错误。");
        EXPECT_EQ(prompts.last(), "网络错误！");
        EXPECT_EQ(w.lblNum->text(), "10条");
        EXPECT_TRUE(w.cmdSend->isEnabled() && !w.cmdStop->isEnabled());
    }
    EXPECT_TRUE(elsewhere.requests.empty());
    EXPECT_TRUE(elsewhere.sent.empty());
}

}  // namespace
