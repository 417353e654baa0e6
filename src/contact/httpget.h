#pragma once
// One synchronous HTTP GET through Qt Network: the request, a local event loop and a time-out.

#include <QByteArray>
#include <optional>

namespace http {

// The longest body taken: an answer of the SMS service is a letter or a count.
inline constexpr qint64 kMaxBody = 64 * 1024;

// Fetches an address that is already percent-encoded, as it stands, and returns the whole body.
// Nothing when the request fails, is answered with an HTTP error or with a body longer than
// kMaxBody, is redirected to another scheme, host or port, or is not complete within `timeoutMs`
// (the whole wait, a slow answer included). While it waits, events are handled, the operator's
// input only when `userInput`. The address may carry a secret: it is never logged, and neither is
// Qt's error text, which repeats it.
std::optional<QByteArray> get(const QByteArray& url, int timeoutMs, bool userInput);

}  // namespace http
