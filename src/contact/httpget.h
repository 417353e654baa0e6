#pragma once
// One synchronous HTTP GET through Qt Network: the request, a local event loop and a time-out.

#include <QByteArray>
#include <optional>

namespace http {

// Fetches an address that is already percent-encoded, as it stands, and returns the whole body.
// Nothing when the request fails, times out or is answered with an HTTP error. While it waits,
// events are handled, the operator's input only when `userInput`. The address may carry a
// secret: it is never logged, and neither is Qt's error text, which repeats it.
std::optional<QByteArray> get(const QByteArray& url, int timeoutMs, bool userInput);

}  // namespace http
