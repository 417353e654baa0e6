/*
 * Builds the dialog for one count-card rule, an amount that buys a number of uses, and on OK adds
 * it to the settings window's work copy or changes the selected rule there. The scheme vector and
 * the visible list share their row numbers, so both are updated together.
 */
#include "settings/frmAEJck.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/keyfilter.h"
#include "platform/reportlist.h"
#include "settings/frmSetsys.h"

frmAEJck::frmAEJck(frmSetsys* owner) : RuleDialog(owner, "frmAEJck", false) {
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMinimumWidth(200);
    txtYuan = new QLineEdit(this);
    txtYuan->setObjectName(QStringLiteral("txtYuan"));
    txtCishu = new QLineEdit(this);
    txtCishu->setObjectName(QStringLiteral("txtCishu"));
    txtYuan->setFixedWidth(90);
    txtCishu->setFixedWidth(90);
    DecimalKeyFilter(txtYuan);
    DigitKeyFilter(txtCishu);

    auto* rows = new QVBoxLayout;
    rows->addLayout(ruleRow(this, {u"方案名称：", txtName}));
    rows->addLayout(ruleRow(this, {u"充值", txtYuan, u"元，可消费", txtCishu, u"次。"}));
    finish(rows, {txtName, txtYuan, txtCishu});
    cmdAddEdit = ok_;
    cmdCC = cancel_;
    connect(cmdAddEdit, &QPushButton::clicked, this, &frmAEJck::cmdAddEdit_Click);
    // Starts in add mode; a caller that wants to edit calls SetMode(false) afterwards.
    SetMode(true);
}

void frmAEJck::SetMode(bool bAdd) {
    add_ = bAdd;
    setWindowTitle(bAdd ? QStringLiteral("添加可选计次卡规则")
                        : QStringLiteral("修改可选计次卡规则"));
    cmdAddEdit->setText(bAdd ? QStringLiteral("添加(&A)") : QStringLiteral("修改(&E)"));
    txtName->setEnabled(bAdd);
}

void frmAEJck::cmdAddEdit_Click() {
    std::vector<JckScheme>& list = owner_->work.lvJck;
    QStringList names;
    for (const JckScheme& j : list) names << j.name;
    if (const rules::Check r =
            rules::checkJck(add_, txtName->text(), txtYuan->text(), txtCishu->text(), names)) {
        // Returns before the vector or the list is touched, so a refused entry changes neither.
        refuse(*r);
        return;
    }
    const double yuan = rules::number(txtYuan->text()).value_or(0);
    const qint64 cishu = rules::whole32(txtCishu->text()).value_or(0);
    // The list shows the text as typed while the vector holds the parsed number: "10.50" stays
    // "10.50" on screen and is kept as 10.5.
    const QStringList cells{txtName->text(), txtYuan->text(), txtCishu->text()};  // as typed
    if (add_) {
        list.push_back({txtName->text(), yuan, cishu});
        // Row -1 asks for a new row, matching the push_back above.
        frmSetsys::PutTypedRow(owner_->lvJck, -1, cells);
    } else {
        const int row = owner_->lvJck->selectedRow();
        // Without a valid selected row neither copy changes, but the dialog still confirms.
        if (row >= 0 && row < static_cast<int>(list.size())) {
            list[row].yuan = yuan;
            list[row].cishu = cishu;
            frmSetsys::PutTypedRow(owner_->lvJck, row, cells);
        }
    }
    confirm();
}
