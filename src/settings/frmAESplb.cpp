/*
 * Takes a category's code and name, stores them through goodsstore and brings the catalogue's
 * lists into line. SetMode must run before the dialog is shown, and for a rename it needs a
 * selected row in lvLb. On OK the order is check, database, category list, then ReLeibie; a
 * refusal or a failed write stops there with the dialog still open.
 */
#include "settings/frmAESplb.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "settings/frmSp.h"
#include "settings/goodsrules.h"
#include "settings/goodsstore.h"

frmAESplb::frmAESplb(frmSp* sp) : QDialog(sp), sp_(sp) {
    setObjectName(QStringLiteral("frmAESplb"));
    setWindowTitle(QStringLiteral("添加/修改类别"));
    Label1 = new QLabel(QStringLiteral("类别编号："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    Label2 = new QLabel(QStringLiteral("类别名称："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    Label1->setBuddy(txtID);
    Label2->setBuddy(txtName);
    const DialogButtons buttons =
        okCancelRow(this, {.okName = "cmdAddEdit", .okCaption = QStringLiteral("添加/修改")});
    cmdAddEdit = buttons.ok;
    cmdCC = buttons.cancel;

    auto* form = new QFormLayout;
    form->addRow(Label1, txtID);
    form->addRow(Label2, txtName);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons.row);
    top->setSizeConstraint(QLayout::SetFixedSize);
    txtID->setMinimumWidth(160);

    connect(cmdAddEdit, &QPushButton::clicked, this, &frmAESplb::cmdAddEdit_Click);
}

void frmAESplb::SetMode(bool bAdd) {
    add_ = bAdd;
    if (bAdd) {
        setWindowTitle(QStringLiteral("添加商品类别"));
        cmdAddEdit->setText(QStringLiteral("添加(&A)"));
        return;
    }
    setWindowTitle(QStringLiteral("修改商品类别"));
    cmdAddEdit->setText(QStringLiteral("修改(&E)"));
    const int row = sp_->lvLb->selectedRow();
    txtID->setText(sp_->lvLb->text(row, 0));
    txtName->setText(sp_->lvLb->text(row, 1));
    txtName->selectAll();
    txtName->setFocus();
    // The code is the key for renameCategory and for finding the row again afterwards, so only the
    // name can be edited.
    txtID->setEnabled(false);
}

void frmAESplb::cmdAddEdit_Click() {
    ReportList* list = sp_->lvLb;
    QStringList ids;
    // The codes in the list are gathered for an add alone; a rename keeps its code, and
    // checkCategory then gets an empty list.
    if (add_)
        for (int r = 0; r < list->rowCount(); ++r) ids << list->text(r, 0);
    if (const auto refusal = goods::checkCategory(add_, txtID->text(), txtName->text(), ids)) {
        prompt::warn(this, refusal->text);
        if (refusal->selectId) {
            txtID->selectAll();
            txtID->setFocus();
        }
        return;
    }
    // The lists change only once the database holds the change.
    if (add_) {
        const db::Done w = goodsstore::addCategory(appdb::conn(), {txtID->text(), txtName->text()});
        if (!w) {
            ShowDbError(this, w);
            return;
        }
        list->addRow({txtID->text(), txtName->text()});
    } else {
        const db::Done w =
            goodsstore::renameCategory(appdb::conn(), txtID->text(), txtName->text());
        if (!w) {
            ShowDbError(this, w);
            return;
        }
        // The row is looked up by code, not by selection, which is sure to be the same category
        // because the code box is disabled.
        list->setText(list->findRow(txtID->text()), 1, txtName->text());
        // Goods rows carry their category's name, so a rename has them shown again. The dialog
        // leaves the screen before that, and accept() below still sets its result.
        hide();
        sp_->ShowSp(sp_->SpSql);
    }
    sp_->LbClickLoad = false;
    sp_->ReLeibie();
    accept();
}
