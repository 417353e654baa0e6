#pragma once
// The uses of a count card at the counter: how many may be taken from what remains.

#include <QString>

namespace countuse {

enum class Refusal { None, NotPositive, NotWhole, Short };
// "消费次数必须大于等于0！", "消费次数必须是整数！", "剩余次数不足！"; "" for None.
QString refusalText(Refusal r);

// The uses typed (`u`, the leading number of the box) against the remaining uses: a visit takes
// one use or more, whole uses only, and at most what remains.
Refusal check(double u, qint64 remaining);

}  // namespace countuse
