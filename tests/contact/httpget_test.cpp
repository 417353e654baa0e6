#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTcpServer>

#include <functional>
#include <iterator>
#include <optional>
#include <vector>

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
    // Uncompressed: a compressed body would pass the cap on what is kept.
    EXPECT_TRUE(service.requests[0].contains("\r\nAccept-Encoding: identity\r\n"));
}

// A service that takes a request and closes the connection without answering may have acted on
// it (sent the message, counted it): the request is not sent again, on a new connection or on one
// an earlier answer left open, and there is no answer.
TEST(HttpGet, ARequestTheServiceHungUpOnIsSentOnce) {
    FakeSms service;
    const QByteArray url = service.base().toLatin1() + "/send/?id=a&pwd=b&num=1&con=x";
    service.force(FakeSms::hangUp());
    EXPECT_EQ(http::get(url, 5000, true), std::nullopt);
    EXPECT_EQ(service.requests.size(), 1u);

    http::Client client;
    service.force(FakeSms::keptOpen("7"));
    service.force(FakeSms::hangUp());
    service.forceBody("6");
    EXPECT_EQ(client.get(url, 5000, true), QByteArray("7"));
    EXPECT_EQ(client.get(url, 5000, true), std::nullopt);
    EXPECT_EQ(service.requests.size(), 3u);
    EXPECT_EQ(client.get(url, 5000, true), QByteArray("6"));  // the client goes on with the next
    EXPECT_EQ(service.requests.size(), 4u);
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
        {"three redirects on the service",
         [&] {
             service.forceRedirect(url + "&again=1");
             service.forceRedirect("/login/?id=a&pwd=b&again=2");  // relative to the service
             service.forceRedirect(url + "&again=3");
             service.forceBody("12");
         },
         "12"},
        {"a fourth redirect",
         [&] {
             for (int i = 0; i < 4; ++i) service.forceRedirect(url + "&again=1");
         },
         std::nullopt},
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

// A cancel from the events handled during the wait (a stop, a closing window) ends the request
// under way at once, long before its time-out and well inside curl's own second between looks,
// whatever the transfer is doing; the client sends nothing more.
TEST(HttpGet, ACancelEndsTheRequestUnderWayAndSendsNoOther) {
    const int anHour = 3600 * 1000;
    const struct {
        const char* what;
        FakeSms::Reply reply;
        FakeSms::Stream stream;
    } cases[] = {
        {"a service that never answers", {200, "12", true}, FakeSms::Stream::None},
        {"an answer that trickles", {}, FakeSms::Stream::Drip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSms service;
        const QByteArray url = service.base().toLatin1() + "/send/?id=a&pwd=b&num=1&con=x";
        if (c.stream == FakeSms::Stream::None)
            service.force(c.reply);
        else
            service.forceStream(c.stream);
        http::Client client;
        QElapsedTimer sinceCancel;
        // Once the first pieces of an answer have had their chance to arrive.
        service.onRequest = [&](int) {
            QTimer::singleShot(250, [&] {
                sinceCancel.start();
                client.cancel();
            });
        };
        EXPECT_EQ(client.get(url, anHour, true), std::nullopt);
        ASSERT_TRUE(sinceCancel.isValid());
        EXPECT_LT(sinceCancel.elapsed(), 500);
        EXPECT_TRUE(client.cancelled());
        EXPECT_EQ(client.get(url, anHour, true), std::nullopt);
        EXPECT_EQ(service.requests.size(), 1u);
    }
}

// The proxy settings of the environment, as a test sets them, put back as they were after it.
class ProxyEnvironment {
public:
    ProxyEnvironment() {
        for (const char* name : kNames) {
            saved_.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                             : std::nullopt);
            qunsetenv(name);
        }
    }
    ~ProxyEnvironment() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i])
                qputenv(kNames[i], *saved_[i]);
            else
                qunsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "all_proxy", "no_proxy",
                                             "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"};
    std::vector<std::optional<QByteArray>> saved_;
};

// A shop behind a proxy reaches its SMS service through it, as the system's settings say; a
// service on this machine is reached directly, since no proxy elsewhere can reach it.
TEST(HttpGet, TheSystemsProxyCarriesTheRequestUnlessTheServiceIsOnThisMachine) {
    const ProxyEnvironment environment;
    const QByteArray away = "http://192.0.2.1:8080/login/?id=a&pwd=b";  // a network of no one
    const struct {
        const char* what;
        const char* noProxy;
        std::function<QByteArray(const FakeSms& service)> url;
        std::optional<QByteArray> answer;
        QByteArray proxySaw;  // the request line's target at the proxy; empty: none
        std::size_t toService;
    } cases[] = {
        {"a service elsewhere", "", [&](const FakeSms&) { return away; }, "12", away, 0},
        {"a service no_proxy names", "192.0.2.1", [&](const FakeSms&) { return away; },
         std::nullopt, "", 0},
        {"127.0.0.1", "",
         [](const FakeSms& s) { return s.base().toLatin1() + "/login/?id=a&pwd=b"; }, "34", "", 1},
        {"localhost", "",
         [](const FakeSms& s) {
             return s.base().toLatin1().replace("127.0.0.1", "localhost") + "/login/?id=a&pwd=b";
         },
         "34", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSms proxy;  // answers whatever it is asked for, as a proxy would with the service's
        FakeSms service;
        proxy.forceBody("12");
        service.forceBody("34");
        qputenv("http_proxy", proxy.base().toLatin1());
        qputenv("no_proxy", c.noProxy);
        EXPECT_EQ(http::get(c.url(service), 1000, true), c.answer);
        EXPECT_EQ(proxy.target(0).toStdString(), c.proxySaw.toStdString());
        EXPECT_EQ(proxy.requests.size(), c.proxySaw.isEmpty() ? 0u : 1u);
        EXPECT_EQ(service.requests.size(), c.toService);
    }
}

using SmsSettings = ShopTest;

TEST_F(SmsSettings, TheServiceAndItsTimeOutComeFromTheInstallation) {
    const struct {
        const char* written;  // nullptr: no such line
        int ms;
    } cases[] = {{nullptr, 15000}, {"2.5", 2500}, {"0.3", 300},  {"", 15000},
                 {"abc", 15000},   {"0", 15000},  {"-3", 15000}, {"99999", 15000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written ? c.written : "<none>");
        put(paths::iniFile(), c.written ? QByteArray("[sms]\ntimeout=") + c.written : "");
        ASSERT_TRUE(succeeded(install::load()));
        EXPECT_EQ(install::smsTimeoutMs(), c.ms);
    }
    put(paths::iniFile(), "[sms]\nbase=http://sms.shop.example:8080//\n");
    ASSERT_TRUE(succeeded(install::load()));
    EXPECT_EQ(install::smsBaseUrl(), "http://sms.shop.example:8080");
}

}  // namespace
