#pragma once
// The SMS service's protocol as plain rules: the request addresses, what an answer means, and the
// texts the send loop shows.

#include <QByteArray>
#include <QString>
#include <optional>

namespace sms {

// A query value as the service reads it: the GBK bytes of the text, letters, digits and "-._~"
// kept, every other byte written "%XX" with upper-case hex digits.
QByteArray encodeValue(const QString& text);

// The requests, each the base address followed by its path and its values in this order. The
// login and send addresses carry the password digest: never log or show them.
QByteArray loginUrl(const QString& base, const QString& account, const QString& digest);
QByteArray sendUrl(const QString& base, const QString& account, const QString& digest,
                   const QString& mobile, const QString& text);
// The pages opened in the browser: buying messages and changing the service password.
QByteArray recPageUrl(const QString& base, const QString& account);
QByteArray chpwdPageUrl(const QString& base, const QString& account);

// The digest the service expects: the MD5 of the password's GBK bytes, 32 lower-case hex digits.
QString passwordDigest(const QString& password);

// What one answer says. `body` is nothing when the request failed, timed out or met an HTTP error.
enum class Answer {
    WrongAccount,  // "p"
    NoneLeft,      // "n"
    Failed,        // "f": this message failed
    Count,         // a number: the messages left
    NetworkError,  // no answer, an empty body or anything else
};
Answer classify(const std::optional<QByteArray>& body);

// The messages left, as the window shows them, when the whole body, blanks and line breaks around
// it trimmed, reads as a decimal number ("12", " 12 ", "12\n", "88.0"); nothing otherwise. A body
// longer than any count ever is (kMaxCountBody bytes) is never one.
constexpr int kMaxCountBody = 32;
std::optional<QString> messagesLeft(const std::optional<QByteArray>& body);

// The message to one member: every "#姓名#" becomes the member's name.
QString personalText(const QString& text, const QString& name);

// The status panel while a message goes out: how many requests were made before it, of how many.
QString sendingStatus(int sent, int total, const QString& mobile);

}  // namespace sms
