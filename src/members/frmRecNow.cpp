/*
 * Credits a stored-value card with an amount that may differ from the money received. SetID loads
 * the balance and the scheme, each edit of the amount works CzJe out again, and an override
 * replaces it. OK sends both figures to commitCzk, then refreshes the balance label, prints and
 * closes. The handlers share scheme_ and CzJe, so SetID comes first.
 */
#include "members/frmRecNow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/appdb.h"
#include "core/settings.h"
#include "platform/numbers.h"
#include "platform/prompt.h"

frmRecNow::frmRecNow(QWidget* parent)
    : RechargeDialog(
          parent, {"frmRecNow", QStringLiteral("储值卡充值"), "lblYe", QStringLiteral("卡内余额："),
                   QStringLiteral("实收金额："), "lblCzJe", QStringLiteral("实际充值金额："),
                   QStringLiteral("0元"), QStringLiteral("修改实际充值金额"),
                   QStringLiteral("优惠方案名称："), QStringLiteral("优惠方案说明：")}) {
    lblYe = thirdLabel;
    lblCzJe = resultLabel;
    connect(txtJe, &QLineEdit::textChanged, this, &frmRecNow::txtJe_Change);
    connect(cmdEdit, &QPushButton::clicked, this, &frmRecNow::cmdEdit_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmRecNow::cmdOK_Click);
}

bool frmRecNow::SetID(const QString& id) {
    const auto m = readCard(id, QStringLiteral("czkprint"));
    if (m.failed()) return false;
    QString fangshi;
    // A card that is not found skips the balance label and goes on with an empty fangshi; only a
    // failed read returns false.
    if (m) {
        lblYe->setText(QStringLiteral("卡内余额：") + num::fmt(m->bal.value_or(0)) +
                       QStringLiteral("元"));
        fangshi = m->fangshi.value_or(QString());
    }
    scheme_ = recharge::czkScheme(fangshi, settings());
    lblFamc->setText(scheme_.famc);
    lblSm->setText(scheme_.sm);
    return true;
}

void frmRecNow::showCredit() {
    lblCzJe->setText(num::fmt(CzJe) + QStringLiteral("元"));
}

void frmRecNow::txtJe_Change() {
    // Runs at every edit of the amount, so an override lasts only until the amount is next
    // changed. The override therefore belongs after the amount.
    CzJe = recharge::czkCredit(scheme_, settings().lvRec, num::leading(txtJe->text()));
    showCredit();
}

void frmRecNow::cmdEdit_Click() {
    const QString answer = askOverride(num::fmt(CzJe));
    if (!answer.isEmpty()) {
        const auto credit = recharge::czkOverride(answer);
        // Returns before CzJe is assigned, so a refused answer leaves the former credit in force.
        if (!credit) return prompt::warn(this, recharge::kCzkOverrideRefusal);
        CzJe = *credit;
    }
    showCredit();
}

void frmRecNow::cmdOK_Click() {
    // Tests the credit, not the money received: the paid amount has its own check below.
    if (CzJe == 0) return refuse(QStringLiteral("充值的金额不能为0元！"));
    const double paid = num::leading(txtJe->text());
    if (!num::usable(paid)) return refuse(recharge::stopText(recharge::Stop::Amount));

    // Paid and credited amounts go in separately: 100 received with an override of 120 is
    // committed as 100 and 120.
    const rechargestore::CzkRecharge r{started(recharge::czkPointRules(settings())), paid, CzJe};
    const auto res = rechargestore::commitCzk(appdb::conn(), r);
    const QString bal = num::fmt(res->plan.bal);
    if (!finished(res, figureCells({.scr = res->plan.scr, .bal = res->plan.bal}))) return;
    showReferrer(res.value());
    // Updated before printing, because the receipt body is given the text of this label.
    lblYe->setText(QStringLiteral("卡内余额：") + bal + QStringLiteral("元"));
    // The receipt comes out first, then the message; a count-card recharge tells first.
    printReceipt(r.print, recharge::czkReceiptBody(txtJe->text(), lblCzJe->text(), lblYe->text()));
    prompt::info(this, QStringLiteral("充值成功！卡号") + MberID + QStringLiteral("最新余额为") +
                           bal + QStringLiteral("元。"));
    end();
}
