#pragma once
// Synchronous HTTP GETs through libcurl: each request runs on a thread of its own while the caller
// goes on handling events, and reaches the server at most once.

#include <QByteArray>
#include <atomic>
#include <functional>
#include <optional>

namespace http {

// The longest body taken: an answer of the SMS service is a letter or a count.
inline constexpr qint64 kMaxBody = 64 * 1024;

// The requests of one run (a login, a send to a list of members). What can serve every request
// is kept between them (names looked up, TLS sessions); the connection is not: each request opens
// one of its own, so none is ever sent on, or sent again after, a connection that closed under it.
class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Fetches an address that is already percent-encoded, as it stands, and returns the whole
    // body. Nothing when the request fails (the connection closing before an answer included: the
    // service may have acted on it, so it is never sent again), is answered with an HTTP error or
    // with a body longer than kMaxBody, is redirected to another scheme, host or port or more than
    // 3 times, or is not complete within `timeoutMs` (the whole wait, a slow answer included).
    // While it waits, events are handled as they come, the operator's input only when
    // `userInput`. The system's proxy (http_proxy, https_proxy, no_proxy) is used, except for
    // this machine's own addresses, which no proxy can reach. The address may carry a secret: it
    // is never logged, and neither is curl's error text, which may repeat it.
    std::optional<QByteArray> get(const QByteArray& url, int timeoutMs, bool userInput);
    // The same, with `pump` run at once and then every few milliseconds while it waits: it
    // decides which events go through (background::Bell::wait).
    std::optional<QByteArray> get(const QByteArray& url, int timeoutMs,
                                  const std::function<void()>& pump);

    // Ends the request under way at once, with nothing, and every later one before it is sent:
    // for what the events handled during `get` decide (a stop, a closing window, the program's
    // end). The service may have taken the request that was ended.
    void cancel();
    bool cancelled() const { return cancelled_; }

private:
    using Wait = std::function<void(const std::function<void()>& work)>;
    std::optional<QByteArray> fetch(const QByteArray& url, int timeoutMs, const Wait& wait);

    void* curl_;     // CURL*, kept out of this header
    void* multi_;    // CURLM*: runs the request, and is woken by a cancel
    void* headers_;  // curl_slist*
    std::atomic<bool> cancelled_ = false;
};

// One request with a client of its own.
std::optional<QByteArray> get(const QByteArray& url, int timeoutMs, bool userInput);

// Cancels every client (Client::cancel), all of them on the window's thread: the program is
// ending.
void cancelAll();

}  // namespace http
