/*
 * Turns an amount typed for a count card into a number of uses and sells them. SetID loads the
 * card and its scheme, each edit of the amount works CzCs out again, an override replaces it, and
 * OK hands the amount and CzCs to commitJck. The handlers share scheme_ and CzCs, so SetID has to
 * run before the dialog takes input.
 */
#include "members/frmJckCz.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/appdb.h"
#include "core/settings.h"
#include "platform/numbers.h"
#include "platform/prompt.h"

namespace {
QString usesText(qint64 n) {
    return QString::number(n) + QStringLiteral("次");
}
}  // namespace

frmJckCz::frmJckCz(QWidget* parent)
    : RechargeDialog(parent, {"frmJckCz", QStringLiteral("计次卡充值"), "lblCishu",
                              QStringLiteral("剩余次数："), QStringLiteral("充值金额："), "lblCzCs",
                              QStringLiteral("充入次数："), QStringLiteral("0次"),
                              QStringLiteral("修改冲入次数"), QStringLiteral("方案名称："),
                              QStringLiteral("方案说明：")}) {
    // Both members are second names for labels the base class holds, so a text set through either
    // name shows in the same widget.
    lblCishu = thirdLabel;
    lblCzCs = resultLabel;
    connect(txtJe, &QLineEdit::textChanged, this, &frmJckCz::txtJe_Change);
    connect(cmdEdit, &QPushButton::clicked, this, &frmJckCz::cmdEdit_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmJckCz::cmdOK_Click);
}

bool frmJckCz::SetID(const QString& id) {
    CzCs = 0;
    const auto m = readCard(id, QStringLiteral("jckprint"));
    // Only a failed read stops here. A card that is not found goes on with an empty fangshi and
    // leaves lblCishu as the constructor built it.
    if (m.failed()) return false;
    QString fangshi;
    if (m) {
        if (m->cishu) lblCishu->setText(QStringLiteral("剩余次数：") + usesText(*m->cishu));
        fangshi = m->fangshi.value_or(QString());
    }
    scheme_ = recharge::jckSetup(fangshi, settings());
    lblFamc->setText(scheme_.famc);
    lblSm->setText(scheme_.sm);
    if (!scheme_.hasScheme) {
        lblSm->setStyleSheet(QStringLiteral("color: #ff0000;"));
        cmdOK->setEnabled(false);
    }
    return true;
}

void frmJckCz::showUses() {
    // Tests whether CzCs holds a value, not whether it is above zero: a held 0 shows as 0次, and
    // only an empty CzCs brings up the hint.
    lblCzCs->setText(CzCs ? usesText(*CzCs) : recharge::jckMultipleHint(scheme_.yuan));
}

void frmJckCz::txtJe_Change() {
    // An unknown scheme sells no blocks: the uses stay as they are (0 unless overridden).
    if (scheme_.yuan == 0 || scheme_.cishu == 0) return;
    // With blocks of 100 yuan worth 10 uses, 300 gives 30 and 250 leaves CzCs empty. Any edit of
    // the amount also replaces an earlier override.
    CzCs = recharge::jckUses(num::leading(txtJe->text()), scheme_.yuan, scheme_.cishu);
    showUses();
}

void frmJckCz::cmdEdit_Click() {
    const QString answer = askOverride(CzCs ? QString::number(*CzCs) : QString());
    if (!answer.isEmpty()) {
        // A refused answer returns before CzCs is touched, so the former count still stands.
        const auto uses = recharge::jckOverride(answer);
        if (!uses) return prompt::warn(this, recharge::kJckOverrideRefusal);
        CzCs = *uses;
    }
    showUses();
}

void frmJckCz::cmdOK_Click() {
    // This stop has to come before the record is built, because *CzCs below needs a value.
    if (recharge::notMultiple(CzCs))
        return refuse(recharge::jckMultipleHint(scheme_.yuan) + QStringLiteral("！"));
    const double paid = num::leading(txtJe->text());
    if (!num::usable(paid)) return refuse(recharge::stopText(recharge::Stop::Amount));

    const rechargestore::JckRecharge r{started(recharge::jckPointRules(settings())), paid, *CzCs};
    const auto res = rechargestore::commitJck(appdb::conn(), r);
    if (!finished(res, figureCells({.scr = res->plan.scr, .cishu = res->plan.cishu}))) return;
    // Set before printReceipt, which is given this label's text as the remaining count.
    lblCishu->setText(QStringLiteral("剩余次数：") + usesText(res->plan.cishu));
    prompt::info(this, QStringLiteral("充值成功！卡号") + MberID +
                           QStringLiteral("最新剩余消费次数为") + usesText(res->plan.cishu) +
                           QStringLiteral("。"));
    showReferrer(res.value());
    printReceipt(r.print,
                 recharge::jckReceiptBody(txtJe->text(), lblCzCs->text(), lblCishu->text()));
    end();
}
