/*
 * Books goods coming in from or going back to a supplier for one item. SetID must run first: it
 * fixes the item's code in SpID and shows the stored name, stock and prices. On OK the quantity is
 * checked, the movement goes to goodsstore::recordMovement in one call, and the stock it returns
 * is written into the catalogue's row. The stock label is for display only; nothing is calculated
 * from it.
 */
#include "settings/frmJth.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "core/session.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "settings/frmSp.h"
#include "settings/goodsstore.h"

frmJth::frmJth(frmSp* sp) : QDialog(sp), sp_(sp) {
    setObjectName(QStringLiteral("frmJth"));
    setWindowTitle(QStringLiteral("商品进退货"));
    Frame1 = new QGroupBox(QStringLiteral("商品信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblID = namedLabel(this, "lblID", QStringLiteral("商品编号："));
    lblName = namedLabel(this, "lblName", QStringLiteral("商品名称："));
    lblKc = namedLabel(this, "lblKc", QStringLiteral("库存数量："));
    lblJhdj = namedLabel(this, "lblJhdj", QStringLiteral("进货单价："));
    lblXsdj = namedLabel(this, "lblXsdj", QStringLiteral("销售单价："));
    auto* info = new QGridLayout(Frame1);
    info->addWidget(lblID, 0, 0);
    info->addWidget(lblName, 0, 1);
    info->addWidget(lblKc, 1, 0);
    info->addWidget(lblJhdj, 2, 0);
    info->addWidget(lblXsdj, 2, 1);
    info->setColumnMinimumWidth(0, 160);
    info->setColumnMinimumWidth(1, 160);

    OpJt[0] = new QRadioButton(QStringLiteral("商品进货"), this);
    OpJt[0]->setObjectName(QStringLiteral("OpJt0"));
    OpJt[1] = new QRadioButton(QStringLiteral("商品退货"), this);
    OpJt[1]->setObjectName(QStringLiteral("OpJt1"));
    OpJt[0]->setChecked(true);
    auto* direction = new QHBoxLayout;
    direction->addWidget(OpJt[0]);
    direction->addWidget(OpJt[1]);
    direction->addStretch();

    lblJt = namedLabel(this, "lblJt", QStringLiteral("进货数量："));
    txtNum = new QLineEdit(this);
    txtNum->setObjectName(QStringLiteral("txtNum"));
    DecimalKeyFilter(txtNum);
    lblJt->setBuddy(txtNum);
    auto* lblPs = namedLabel(this, "lblPs", QStringLiteral("备注信息："));
    txtPs = new QLineEdit(this);
    txtPs->setObjectName(QStringLiteral("txtPs"));
    lblPs->setBuddy(txtPs);
    auto* form = new QFormLayout;
    form->addRow(lblJt, txtNum);
    form->addRow(lblPs, txtPs);

    const DialogButtons buttons = okCancelRow(this, {.okName = "cmdAddEdit"});
    cmdAddEdit = buttons.ok;
    cmdCC = buttons.cancel;

    auto* top = new QVBoxLayout(this);
    top->addWidget(Frame1);
    top->addLayout(direction);
    top->addLayout(form);
    top->addLayout(buttons.row);
    top->setSizeConstraint(QLayout::SetFixedSize);
    txtNum->setFocus();

    // clicked comes from the operator, not from setChecked, so the choice preset above does not
    // call OpJt_Click. The caption of lblJt is therefore created to match purchase.
    connect(OpJt[0], &QRadioButton::clicked, this, [this] { OpJt_Click(0); });
    connect(OpJt[1], &QRadioButton::clicked, this, [this] { OpJt_Click(1); });
    connect(cmdAddEdit, &QPushButton::clicked, this, &frmJth::cmdAddEdit_Click);
}

// SpID is set before the read, as the save uses it and not the labels.
bool frmJth::SetID(const QString& id) {
    SpID = id;
    lblID->setText(QStringLiteral("商品编号：") + id);
    const auto g = goodsstore::goods(appdb::conn(), id);
    if (g.failed()) {
        ShowDbError(this, g);
        return false;
    }
    // An item deleted meanwhile is no read error: the dialog opens with the code alone, and
    // recordMovement reports the absence on OK.
    if (!g) return true;
    lblName->setText(QStringLiteral("商品名称：") + g->name);
    lblKc->setText(QStringLiteral("库存数量：") + num::fmt(g->kc));
    lblJhdj->setText(QStringLiteral("进货单价：") + num::fmt(g->jhdj) + QStringLiteral("元"));
    lblXsdj->setText(QStringLiteral("销售单价：") + num::fmt(g->xsdj) + QStringLiteral("元"));
    return true;
}

void frmJth::OpJt_Click(int index) {
    lblJt->setText(index == 0 ? QStringLiteral("进货数量：") : QStringLiteral("退货数量："));
}

void frmJth::cmdAddEdit_Click() {
    // An empty box gets its own message, before the text is turned into a number.
    if (txtNum->text().isEmpty()) {
        prompt::warn(this, QStringLiteral("请输入数量！"));
        txtNum->setFocus();
        return;
    }
    goodsstore::Movement m;
    m.spid = SpID;
    m.qty = num::leading(txtNum->text());
    // The range is checked before the movement is built further, so an unusable quantity never
    // reaches the database.
    if (!num::usable(m.qty)) {
        prompt::warn(this, QStringLiteral("数量超出允许的范围，请重新填写！"));
        txtNum->selectAll();
        txtNum->setFocus();
        return;
    }
    // The direction travels apart from the quantity, which is not negated here: a return of 3
    // sends qty 3 with purchase false.
    m.purchase = OpJt[0]->isChecked();
    m.admin = session().AdminName;
    m.ps = txtPs->text();
    // The movement bears the time OK was pressed, not the time the dialog was opened.
    m.at = clk::now();
    const auto stock = goodsstore::recordMovement(appdb::conn(), m);
    if (stock.failed()) {
        ShowDbError(this, stock);
        return;
    }
    // The call worked but found no item, which is different from the failure above. Another try
    // could not succeed, so the dialog closes and the list is left alone.
    if (!stock.value()) {
        prompt::warn(this, QStringLiteral("此商品不存在！"));
        reject();
        return;
    }
    ReportList* list = sp_->lvSp;
    // The row is sought by code, and the list may not be showing this item. The movement is
    // already recorded by then, so a missing row skips just the redraw. Column 5 is the stock, as
    // in the cells frmAESp writes.
    const int row = list->findRow(SpID);
    if (row >= 0) list->setText(row, 5, num::fmt(*stock.value()));
    accept();
}
