/*
 * Edits one gift that members can exchange for points: its id, name, price in points and stock. OK
 * checks the boxes against the ids in the owner's work copy, then refuses or confirms; the caller
 * takes the values from gift(), and the work copy stays as it was.
 */
#include "settings/frmAddEditSp.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/keyfilter.h"
#include "platform/reportlist.h"
#include "settings/frmSetsys.h"

frmAddEditSp::frmAddEditSp(frmSetsys* owner, bool isAdd)
    : RuleDialog(owner, "frmAddEditSp", true), IsAdd(isAdd) {
    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtSpmc = new QLineEdit(this);
    txtSpmc->setObjectName(QStringLiteral("txtSpmc"));
    txtSxjf = new QLineEdit(this);
    txtSxjf->setObjectName(QStringLiteral("txtSxjf"));
    txtKc = new QLineEdit(this);
    txtKc->setObjectName(QStringLiteral("txtKc"));
    for (QLineEdit* box : {txtID, txtSpmc, txtSxjf, txtKc}) box->setMinimumWidth(200);
    DigitKeyFilter(txtSxjf);
    DigitKeyFilter(txtKc);

    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("编号："), txtID);
    rows->addRow(QStringLiteral("商品名称："), txtSpmc);
    rows->addRow(QStringLiteral("所需积分："), txtSxjf);
    rows->addRow(QStringLiteral("库存数："), txtKc);
    finish(rows, {txtID, txtSpmc, txtSxjf, txtKc});
    cmdAddEdit = ok_;
    cmdCC = cancel_;

    setWindowTitle(IsAdd ? QStringLiteral("添加兑换商品") : QStringLiteral("修改兑换商品"));
    cmdAddEdit->setText(IsAdd ? QStringLiteral("添加(&A)") : QStringLiteral("确定(&O)"));
    connect(cmdAddEdit, &QPushButton::clicked, this, &frmAddEditSp::cmdAddEdit_Click);
}

void frmAddEditSp::cmdAddEdit_Click() {
    QStringList ids;
    for (const Gift& g : owner_->work.lvSp) ids << g.id;
    // The index tells checkGift which entry of ids is the edited gift's own, so that keeping the
    // id is no duplicate. It fits because FillLvSp draws the rows in the order of work.lvSp:
    // editing row 2 passes 2. An add passes -1, as no entry is its own.
    const int editing = IsAdd ? -1 : owner_->lvSp->selectedRow();
    if (const rules::Check r = rules::checkGift(txtID->text(), txtSpmc->text(), txtSxjf->text(),
                                                txtKc->text(), ids, editing)) {
        refuse(*r);
        return;
    }
    confirm();
}

// Points and stock are whole numbers, and a box that does not convert gives 0.
Gift frmAddEditSp::gift() const {
    return {txtID->text(), txtSpmc->text(), rules::whole32(txtSxjf->text()).value_or(0),
            rules::whole32(txtKc->text()).value_or(0)};
}
