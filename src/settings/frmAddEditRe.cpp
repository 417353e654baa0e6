/*
 * Edits one recharge interval: the two amounts that bound it and the cashback rate in percent. OK
 * either refuses and keeps the dialog open or confirms, and the caller then fetches the numbers
 * through interval(), since the owner's work copy is not touched here.
 */
#include "settings/frmAddEditRe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/keyfilter.h"
#include "settings/frmSetsys.h"

frmAddEditRe::frmAddEditRe(frmSetsys* owner, bool isAdd)
    : RuleDialog(owner, "frmAddEditRe", true), IsAdd(isAdd) {
    txtRecUp = new QLineEdit(this);
    txtRecUp->setObjectName(QStringLiteral("txtRecUp"));
    txtRecDown = new QLineEdit(this);
    txtRecDown->setObjectName(QStringLiteral("txtRecDown"));
    txtFx = new QLineEdit(this);
    txtFx->setObjectName(QStringLiteral("txtFx"));
    for (QLineEdit* box : {txtRecUp, txtRecDown, txtFx}) box->setFixedWidth(90);
    DecimalKeyFilter(txtRecUp);
    DecimalKeyFilter(txtRecDown);

    auto* rows = new QVBoxLayout;
    rows->addLayout(ruleRow(this, {u"单次充值", txtRecUp, u"至", txtRecDown, u"元"}));
    rows->addLayout(ruleRow(this, {u"返现比例：", txtFx, u"%"}));
    rows->addWidget(new QLabel(QStringLiteral("提示：返现金额将自动存入消费者的储值卡中。"), this));
    finish(rows, {txtRecUp, txtRecDown, txtFx});
    cmdAddEdit = ok_;
    cmdCC = cancel_;

    setWindowTitle(IsAdd ? QStringLiteral("添加区间充值返现规则")
                         : QStringLiteral("修改区间充值返现规则"));
    cmdAddEdit->setText(IsAdd ? QStringLiteral("添加(&A)") : QStringLiteral("确定(&O)"));
    connect(cmdAddEdit, &QPushButton::clicked, this, &frmAddEditRe::cmdAddEdit_Click);
}

void frmAddEditRe::cmdAddEdit_Click() {
    // The check sees just the three boxes, not the intervals already in the owner's list.
    if (const rules::Check r =
            rules::checkInterval(txtRecUp->text(), txtRecDown->text(), txtFx->text())) {
        refuse(*r);
        return;
    }
    confirm();
}

// txtRecUp is the interval's start and txtRecDown its end, as in the row "单次充值 … 至 …". Boxes of
// 100, 500 and 5 give a lower bound of 100, an upper of 500 and a rate of 5. Text that does not
// convert becomes 0.
RechargeInterval frmAddEditRe::interval() const {
    return {rules::number(txtRecUp->text()).value_or(0),
            rules::number(txtRecDown->text()).value_or(0),
            rules::number(txtFx->text()).value_or(0)};
}
