#include "sales/countuserules.h"

#include <cmath>

namespace countuse {

QString refusalText(Refusal r) {
    switch (r) {
        case Refusal::None:
            break;
        case Refusal::NotPositive:
            return QStringLiteral("消费次数必须大于等于0！");
        case Refusal::NotWhole:
            return QStringLiteral("消费次数必须是整数！");
        case Refusal::Short:
            return QStringLiteral("剩余次数不足！");
    }
    return QString();
}

Refusal check(double u, qint64 remaining) {
    if (!(u > 0)) return Refusal::NotPositive;
    // The remaining uses are whole, so a fraction could never be given back or shown.
    if (u != std::floor(u)) return Refusal::NotWhole;
    if (u > static_cast<double>(remaining)) return Refusal::Short;
    return Refusal::None;
}

}  // namespace countuse
