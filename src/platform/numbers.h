#pragma once
// Reading number boxes and showing amounts.

#include <QString>
#include <optional>

namespace num {

// The leading number of a text, as a number box is read: leading blanks skipped, then digits with
// at most one decimal point; anything after that is ignored and empty text reads as 0. With
// `signedRead` a leading "+" or "-" is taken too; boxes whose key filter admits no minus read
// without a sign, so pasted text can never turn an amount negative.
double leading(const QString& text, bool signedRead = false);

// The leading whole number (digits only, no sign unless `signedRead`), saturated to the range of
// qint64 so that an absurdly long text can never wrap around.
qint64 leadingWhole(const QString& text, bool signedRead = false);

// Whether a text is exactly one number: digits with at most one point (and, if allowed, one
// leading sign), nothing else. Used where a rule must refuse "9.5.5" rather than read "9.5".
bool isNumber(const QString& text, bool allowSign = false);

// Whether a number read from a box can be used as an amount, price or quantity: finite and below
// 10^12 in size, so that sums, products and cents of a few of them stay finite and exact to the
// cent. A box holding more is refused, never stored.
constexpr double kMaxAmount = 1e12;
bool usable(double v);

// Points and uses are kept within this bound, far inside 64 bits, so that two of them still add
// up without wrapping; anything that large is refused by the column checks anyway.
constexpr qint64 kWholeCap = 4000000000000000000;
// The whole part of a count of points or uses (truncated toward zero), within the bound.
qint64 whole(double v);

// The value as a 32-bit column can hold it, or nothing when it does not fit.
std::optional<int> fit32(qint64 v);
constexpr qint64 kMax32 = 2147483647;
constexpr qint64 kMin32 = -2147483647 - 1;

// The shortest decimal text of a value, at most 15 significant digits, never in exponent form:
// 0.1 + 0.2 shows "0.3", 12.50 shows "12.5", 3 shows "3".
QString fmt(double v);

}  // namespace num
