#include "sales/refund.h"

#include <cmath>

#include "core/shared.h"
#include "platform/numbers.h"

namespace sale {

RefundPlan planRefund(const RecordTaken& r, const Holding& m) {
    const QString tooLarge = QStringLiteral("积分或次数超出允许的数值，无法删除此消费记录。");
    RefundPlan plan;
    GivenBack& after = plan.after;
    after.scr = m.scr;
    if (!isCountCard(r.contp)) {
        after.scr = m.scr - r.conscr;
        if (r.contp == CardKind::Czk) after.bal = Round2(m.bal.value_or(0) + r.czkzf);
    } else {
        // A count is stored as a real: it goes back as the whole number it stands for.
        if (!(std::fabs(r.xiaofei) <= static_cast<double>(num::kMax32))) {
            plan.refusal = tooLarge;
            return plan;
        }
        after.cishu = m.cishu.value_or(0) + std::llround(r.xiaofei);
    }
    if (!num::fit32(after.scr) || (after.cishu && !num::fit32(*after.cishu)))
        plan.refusal = tooLarge;
    return plan;
}

}  // namespace sale
