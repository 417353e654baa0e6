/*
 * Turns values into request addresses and the service's answers into meanings, without any network
 * access of its own. Values enter an address through encodeValue(), while the base and the path go
 * in as they are. Answers pass through classify(), which leaves the number test to messagesLeft(),
 * so the two cannot disagree on what a count is.
 */
#include "contact/smsrules.h"

#include "contact/md5.h"
#include "platform/numbers.h"

namespace sms {

namespace {
bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// The path brings its own slash, so a base ending in one would give two.
QByteArray request(const QString& base, const char* path, const QString& account) {
    return base.toUtf8() + path + "?id=" + encodeValue(account);
}
}  // namespace

// Works on bytes, not characters: 中 is D6 D0 in GBK and becomes "%D6%D0". A space becomes "%20",
// not "+".
QByteArray encodeValue(const QString& text) {
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : Md5StrToBytes(text)) {
        if (unreserved(c)) {
            out += c;
        } else {
            // Where char is signed, D6 would be negative and index outside the digits.
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 0xf];
        }
    }
    return out;
}

QByteArray loginUrl(const QString& base, const QString& account, const QString& digest) {
    return request(base, "/login/", account) + "&pwd=" + encodeValue(digest);
}

// Encoding keeps an "&" in the message from ending the con value early.
QByteArray sendUrl(const QString& base, const QString& account, const QString& digest,
                   const QString& mobile, const QString& text) {
    return request(base, "/send/", account) + "&pwd=" + encodeValue(digest) +
           "&num=" + encodeValue(mobile) + "&con=" + encodeValue(text);
}

QByteArray recPageUrl(const QString& base, const QString& account) {
    return request(base, "/rec/", account);
}

QByteArray chpwdPageUrl(const QString& base, const QString& account) {
    return request(base, "/chpwd/", account);
}

QString passwordDigest(const QString& password) {
    return Md5Str(password).toLower();
}

Answer classify(const std::optional<QByteArray>& body) {
    if (!body || body->isEmpty()) return Answer::NetworkError;
    if (*body == "p") return Answer::WrongAccount;
    if (*body == "n") return Answer::NoneLeft;
    if (*body == "f") return Answer::Failed;
    // An unknown body, such as an HTML page, ends as NetworkError, not Failed.
    return messagesLeft(body) ? Answer::Count : Answer::NetworkError;
}

std::optional<QString> messagesLeft(const std::optional<QByteArray>& body) {
    // Measured before trimming, so surrounding blanks count towards the limit.
    if (!body || body->size() > kMaxCountBody) return std::nullopt;
    const QString text = QString::fromLatin1(body->trimmed());
    if (!num::isNumber(text)) return std::nullopt;
    return text;
}

QString personalText(const QString& text, const QString& name) {
    // replace() edits in place, hence the copy: the template stays intact for the next member.
    return QString(text).replace(QStringLiteral("#姓名#"), name);
}

QString sendingStatus(int sent, int total, const QString& mobile) {
    // The mobile goes in last, so a "%" sequence in it cannot be taken for a placeholder.
    return QStringLiteral("已经发送%1个，总共%2个。正在向%3发送...")
        .arg(sent)
        .arg(total)
        .arg(mobile);
}

}  // namespace sms
