#include "contact/httpget.h"

#include <curl/curl.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "platform/background.h"

namespace http {

namespace {

constexpr int kMaxRedirects = 3;

// The body as it arrives, no further than one byte past the cap: a longer answer ends the
// transfer there, however fast or long the peer goes on sending.
size_t takeBody(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<QByteArray*>(out);
    const qsizetype n = static_cast<qsizetype>(size * count);
    body->append(data, std::min(n, kMaxBody + 1 - body->size()));
    return body->size() > kMaxBody ? 0 : size * count;  // taking less than given aborts
}

qint64 portOf(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// The account and digest in the address go to the service alone.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.isValid() && b.isValid() && a.scheme() == b.scheme() && a.host() == b.host() &&
           portOf(a) == portOf(b);
}

bool onThisMachine(const QUrl& url) {
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// curl asks between the pieces of a transfer whether to go on.
int goOn(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

// Runs the request set on `curl` to its end, on this thread. A cancel wakes the wait at once
// (curl_multi_wakeup), whatever the transfer is doing, and ends it.
CURLcode perform(CURLM* multi, CURL* curl, const std::atomic<bool>& cancelled) {
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode done = CURLE_ABORTED_BY_CALLBACK;  // unless curl says how it ended
    for (int running = 1; running && !cancelled;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int queued = 0;
    while (const CURLMsg* m = curl_multi_info_read(multi, &queued))
        if (m->msg == CURLMSG_DONE && m->easy_handle == curl) done = m->data.result;
    curl_multi_remove_handle(multi, curl);
    return done;
}

// The clients of the window's thread, for cancelAll.
std::vector<Client*>& liveClients() {
    static std::vector<Client*> clients;
    return clients;
}

}  // namespace

Client::Client() {
    liveClients().push_back(this);
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;  // a failed start leaves curl_easy_init without a handle
    CURL* curl = curl_easy_init();
    curl_ = curl;
    multi_ = curl_multi_init();
    // Uncompressed, so that the bytes counted are the bytes kept.
    curl_slist* headers = curl_slist_append(nullptr, "Accept-Encoding: identity");
    headers_ = headers;
    if (!curl) return;
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // A connection of its own for every request, closed after it: libcurl sends a request again
    // on a fresh connection when a reused one closed before any answer, and the service may
    // already have taken it.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    // One request per connection, none multiplexed or retried on a refused stream.
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A name lookup still running at the time-out is left to end by itself, not waited for.
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, takeBody);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, goOn);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancelled_);
}

Client::~Client() {
    auto& clients = liveClients();
    clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_slist_free_all(static_cast<curl_slist*>(headers_));
}

void Client::cancel() {
    cancelled_ = true;
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::optional<QByteArray> Client::get(const QByteArray& url, int timeoutMs, bool userInput) {
    const auto events = userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    return fetch(url, timeoutMs, [events](const std::function<void()>& work) {
        background::runHandlingEvents(work, events);
    });
}

std::optional<QByteArray> Client::get(const QByteArray& url, int timeoutMs,
                                      const std::function<void()>& pump) {
    return fetch(url, timeoutMs,
                 [&pump](const std::function<void()>& work) { background::run(work, pump); });
}

std::optional<QByteArray> Client::fetch(const QByteArray& url, int timeoutMs, const Wait& wait) {
    CURL* const curl = static_cast<CURL*>(curl_);
    CURLM* const multi = static_cast<CURLM*>(multi_);
    if (!curl || !multi || !headers_ || cancelled_) return std::nullopt;
    const QDeadlineTimer deadline(timeoutMs);
    const QUrl origin = QUrl::fromEncoded(url, QUrl::StrictMode);
    QByteArray target = url;
    for (int redirects = 0;; ++redirects) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) return std::nullopt;
        QByteArray body;
        curl_easy_setopt(curl, CURLOPT_URL, target.constData());
        // Redirects count against the same wait.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        // An empty proxy is none, even with a proxy in the environment; null is the environment's.
        const bool direct = onThisMachine(QUrl::fromEncoded(target, QUrl::StrictMode));
        curl_easy_setopt(curl, CURLOPT_PROXY, direct ? "" : nullptr);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        CURLcode done = CURLE_OK;
        wait([&] { done = perform(multi, curl, cancelled_); });
        if (done != CURLE_OK) return std::nullopt;

        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status < 300) return body;
        const char* next = nullptr;  // the Location, made absolute
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
        if (status < 300 || status >= 400 || !next || redirects == kMaxRedirects)
            return std::nullopt;
        target = next;
        if (!sameOrigin(origin, QUrl::fromEncoded(target, QUrl::StrictMode))) return std::nullopt;
    }
}

std::optional<QByteArray> get(const QByteArray& url, int timeoutMs, bool userInput) {
    Client client;
    return client.get(url, timeoutMs, userInput);
}

void cancelAll() {
    for (Client* c : liveClients()) c->cancel();
}

}  // namespace http
