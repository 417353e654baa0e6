#include "contact/httpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace http {

std::optional<QByteArray> get(const QByteArray& url, int timeoutMs, bool userInput) {
    QNetworkAccessManager nam;
    nam.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl::fromEncoded(url, QUrl::StrictMode));
    // The account and digest in the address go to the service alone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    // Uncompressed, so that the bytes counted are the bytes kept.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = nam.get(request);
    // Qt's network thread otherwise reads a fast peer's body for as long as it keeps coming, and
    // the wait here starves: it holds no more than the cap for us to take.
    reply->setReadBufferSize(kMaxBody + 1);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // A message box opened while we wait (the operator closing the window during a send) holds
    // this loop: the answer may be complete when the time-out fires in the box's loop.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (reply->isFinished()) return;
        timedOut = true;
        reply->abort();
    });
    // The body is taken as it arrives, and no further than the cap.
    QByteArray body;
    bool tooLong = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (tooLong) return;
        body += reply->read(kMaxBody + 1 - body.size());
        if (body.size() > kMaxBody) {
            tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &timer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    std::optional<QByteArray> answer;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!timedOut && !tooLong && reply->error() == QNetworkReply::NoError && status >= 200 &&
        status < 300) {
        body += reply->read(kMaxBody + 1 - body.size());
        if (body.size() <= kMaxBody) answer = body;
    }
    delete reply;
    return answer;
}

}  // namespace http
