#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTcpServer>

#include <QSettings>
#include <functional>
#include <optional>

#include "contact/httpget.h"
#include "contact/smsrules.h"
#include "core/install.h"
#include "core/paths.h"
#include "fakesms.h"
#include "support/testenv.h"

namespace {

// The request leaves exactly as built: nothing decoded, re-encoded or reordered on the way.
TEST(HttpGet, TheRequestReachesTheServiceByteForByte) {
    FakeSms service;
    service.forceBody("12");
    const QByteArray url =
        sms::sendUrl(service.base(), QStringLiteral("店 1"), "0123456789abcdef0123456789abcdef",
                     "138&1", QStringLiteral("短信 #姓名#+%~"));
    EXPECT_EQ(http::get(url, 5000, true), QByteArray("12"));
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_TRUE(service.requests[0].startsWith(
        "GET /send/?id=%B5%EA%201&pwd=0123456789abcdef0123456789abcdef&num=138%261"
        "&con=%B6%CC%D0%C5%20%23%D0%D5%C3%FB%23%2B%25~ HTTP/1.1\r\n"))
        << service.requests[0].toStdString();
}

TEST(HttpGet, OnlyASuccessfulAnswerGivesABody) {
    FakeSms service;
    const QByteArray url = service.base().toLatin1() + "/login/?id=a&pwd=b";
    service.force({500, "n", false});
    EXPECT_EQ(http::get(url, 5000, true), std::nullopt);
    service.force({404, "12", false});
    EXPECT_EQ(http::get(url, 5000, true), std::nullopt);
    service.forceBody("");
    EXPECT_EQ(http::get(url, 5000, true), QByteArray(""));

    service.force({200, "12", true});  // the service never answers
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(http::get(url, 300, true), std::nullopt);
    EXPECT_LT(clock.elapsed(), 3000);

    // An answer that arrived while a message box held the wait is not lost to the time-out.
    service.forceBody("12");
    QTimer::singleShot(0, [] {
        QEventLoop box;
        QTimer::singleShot(600, &box, &QEventLoop::quit);
        box.exec();
    });
    EXPECT_EQ(http::get(url, 200, true), QByteArray("12"));

    // Nobody listens on a port that was just closed.
    quint16 port = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        port = s.serverPort();
    }
    EXPECT_EQ(
        http::get("http://127.0.0.1:" + QByteArray::number(port) + "/login/?id=a", 5000, true),
        std::nullopt);
}

// What a misbehaving peer sends is no answer: too much, from elsewhere, or never complete. Each
// ends within the time-out, with events handled meanwhile.
TEST(HttpGet, AnAnswerTooLongFromElsewhereOrNeverCompleteIsNone) {
    FakeSms service;
    FakeSms elsewhere;  // another port of this machine
    elsewhere.forceBody("99");
    FloodPeer flood;
    const QByteArray url = service.base().toLatin1() + "/login/?id=a&pwd=b";
    QByteArray target;
    const int timeoutMs = 1000;
    const struct {
        const char* what;
        std::function<void()> force;
        std::optional<QByteArray> answer;
    } cases[] = {
        {"a body at the cap", [&] { service.forceBody(QByteArray(http::kMaxBody, '7')); },
         QByteArray(http::kMaxBody, '7')},
        {"a body past the cap", [&] { service.forceBody(QByteArray(http::kMaxBody + 1, '7')); },
         std::nullopt},
        {"50 MB of digits", [&] { service.forceBody(QByteArray(50 << 20, '7')); }, std::nullopt},
        {"a redirect to another port",
         [&] { service.forceRedirect(elsewhere.base().toLatin1() + "/login/?id=a&pwd=b"); },
         std::nullopt},
        {"a redirect on the service",
         [&] {
             service.forceRedirect(url + "&again=1");
             service.forceBody("12");
         },
         "12"},
        {"an endless chunked body", [&] { service.forceStream(FakeSms::Stream::Endless); },
         std::nullopt},
        {"a slow drip", [&] { service.forceStream(FakeSms::Stream::Drip); }, std::nullopt},
        {"a flood from a peer of its own", [&] { target = flood.url(); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target = url;
        c.force();
        int turns = 0;
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
        beat.start(50);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(http::get(target, timeoutMs, true), c.answer);
        const qint64 took = clock.elapsed();
        EXPECT_LT(took, timeoutMs + 1500);
        EXPECT_GE(turns, took / 50 / 2);  // the event loop kept turning
    }
    EXPECT_TRUE(elsewhere.requests.empty());
}

using SmsSettings = ShopTest;

TEST_F(SmsSettings, TheServiceAndItsTimeOutComeFromTheInstallation) {
    QSettings ini(paths::iniFile(), QSettings::IniFormat);
    const struct {
        const char* written;  // nullptr: no such line
        int ms;
    } cases[] = {{nullptr, 15000}, {"2.5", 2500}, {"0.3", 300},  {"", 15000},
                 {"abc", 15000},   {"0", 15000},  {"-3", 15000}, {"99999", 15000}};
    for (const auto& c : cases) {
        if (c.written)
            ini.setValue("sms/timeout", c.written);
        else
            ini.remove("sms/timeout");
        ini.sync();
        EXPECT_EQ(install::smsTimeoutMs(), c.ms) << (c.written ? c.written : "<none>");
    }
    ini.setValue("sms/base", "http://sms.shop.example:8080//");
    ini.sync();
    EXPECT_EQ(install::smsBaseUrl(), "http://sms.shop.example:8080");
}

}  // namespace
