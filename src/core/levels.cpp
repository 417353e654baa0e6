/*
 * One walk over the list serves both lookups: it stops at the first matching row and until then
 * remembers the row with the largest upper bound. The lookups differ only in what they report when
 * no row matched.
 */
#include "core/levels.h"

namespace {

struct Walk {
    const MemberLevel* match = nullptr;
    const MemberLevel* top = nullptr;  // the first row with the largest upper bound above 0
    qint64 topUpper = 0;
};

Walk walk(const std::vector<MemberLevel>& levels, qint64 points) {
    Walk w;
    for (const MemberLevel& lv : levels) {
        // Done before the match test, so the built-in row counts for the bound. With rows 0-99 and
        // 200-500, 700 points take the second row, while 150 fall in the gap.
        if (lv.upper > w.topUpper) {
            w.topUpper = lv.upper;
            w.top = &lv;
        }
        if (lv.lower <= points && points <= lv.upper && lv.name != kWalkInLevel) {
            w.match = &lv;
            break;
        }
    }
    return w;
}

}  // namespace

QString GetMberLv(const std::vector<MemberLevel>& levels, qint64 points) {
    const Walk w = walk(levels, points);
    if (w.match) return w.match->name;
    if (points > w.topUpper) return w.top ? w.top->name : QString();
    return QStringLiteral("不在积分规则范围内");
}

const MemberLevel* GetMberZkLevel(const std::vector<MemberLevel>& levels, qint64 points) {
    const Walk w = walk(levels, points);
    if (w.match) return w.match;
    return points > w.topUpper ? w.top : nullptr;
}
