/*
 * Turns typed text into numbers and numbers back into short decimal text. Both readers, `leading`
 * and `leadingWhole`, share `scan`, which finds the sign and the span of digits; they differ only
 * in how they convert that span and what they do when it is too large. `isNumber` is the strict
 * test and does not use `scan`. The functions keep no state, so they can be called in any order.
 */
#include "platform/numbers.h"

#include <cmath>
#include <limits>

namespace num {

namespace {
struct Scan {
    int start = 0;  // first char of the number (after blanks and sign)
    int end = 0;    // one past the last char of the number
    bool negative = false;
};

// Without `signedRead` a sign ends the scan at once: "-12" gives an empty span and reads as 0,
// while " -12.5kg" read with a sign gives the span "12.5" and `negative` set.
Scan scan(const QString& t, bool signedRead) {
    Scan s;
    int i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) ++i;
    if (signedRead && i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        s.negative = t[i] == u'-';
        ++i;
    }
    s.start = i;
    bool point = false;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            ++i;
        } else if (c == u'.' && !point) {
            point = true;
            ++i;
        } else {
            break;
        }
    }
    s.end = i;
    return s;
}
}  // namespace

double leading(const QString& text, bool signedRead) {
    const Scan s = scan(text, signedRead);
    const QString digits = text.mid(s.start, s.end - s.start);
    // "5." reads as 5 and "." as 0. A number too large for a double becomes infinity rather than
    // 0, so range checks still refuse it.
    QString d = digits;
    if (d.endsWith(u'.')) d.chop(1);
    bool ok = false;
    double v = d.isEmpty() ? 0 : d.toDouble(&ok);
    if (!d.isEmpty() && !ok) v = std::numeric_limits<double>::infinity();
    return s.negative ? -v : v;
}

// NaN and the infinity that `leading` returns for oversized text both fail here, as does exactly
// 10^12.
bool usable(double v) {
    return std::isfinite(v) && std::fabs(v) < kMaxAmount;
}

qint64 leadingWhole(const QString& text, bool signedRead) {
    const Scan s = scan(text, signedRead);
    qint64 v = 0;
    const qint64 max = std::numeric_limits<qint64>::max();
    for (int i = s.start; i < s.end; ++i) {
        const QChar c = text[i];
        if (c == u'.') break;
        const int d = c.unicode() - u'0';
        // Tested before multiplying, because signed overflow is undefined. With v =
        // 922337203685477580 a digit 7 still fits and gives exactly the maximum; a digit 8
        // saturates.
        if (v > (max - d) / 10) {
            v = max;
            break;
        }
        v = v * 10 + d;
    }
    return s.negative ? -v : v;
}

// Unlike `scan`, blanks are refused. At least one digit is needed: "5." and ".5" pass; "", "-" and
// "." do not.
bool isNumber(const QString& text, bool allowSign) {
    int i = 0;
    if (allowSign && i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

qint64 whole(double v) {
    // Written as a negated "less than" so that NaN, which compares false with everything, also
    // takes this branch instead of reaching the cast, which is undefined for it.
    if (!(v < static_cast<double>(kWholeCap))) return kWholeCap;
    if (v > -static_cast<double>(kWholeCap)) return static_cast<qint64>(std::trunc(v));
    return -kWholeCap;
}

std::optional<int> fit32(qint64 v) {
    if (v < kMin32 || v > kMax32) return std::nullopt;
    return static_cast<int>(v);
}

QString fmt(double v) {
    if (std::isnan(v) || std::isinf(v)) return QStringLiteral("0");
    if (v == 0) return QStringLiteral("0");
    // 15 significant digits, then drop the trailing zeros of the fraction.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    // For 0.1 + 0.2 the magnitude is -1, so 15 decimals give "0.300000000000000", trimmed below to
    // "0.3". From 10^14 up there are no decimals and no point, so the zeros of a whole number are
    // kept.
    const int decimals = std::max(0, 14 - magnitude);
    QString s = QString::number(v, 'f', decimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s;
}

}  // namespace num
