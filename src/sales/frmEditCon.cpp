/*
 * Lets the two amounts of one consumption record be retyped and stored. SetRow fills the label and
 * both boxes; the click handler reads everything back from those widgets, checks both numbers and
 * writes them in one update through recordstore::correct. No separate copy of the row is kept, so
 * the widgets' texts are the only state. The handler accepts the dialog only once the write has
 * succeeded.
 */
#include "sales/frmEditCon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "sales/recordstore.h"

frmEditCon::frmEditCon(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEditCon"));
    setWindowTitle(QStringLiteral("修改消费记录"));
    lblID = new QLabel(QStringLiteral("ID"), this);
    lblID->setObjectName(QStringLiteral("lblID"));
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(160);
        DecimalKeyFilter(e);
        return e;
    };
    txtDzq = box("txtDzq");
    txtDzh = box("txtDzh");
    const DialogButtons buttons =
        okCancelRow(this, {.okName = "cmdAddEdit", .okCaption = QStringLiteral("添加/修改")});
    cmdAddEdit = buttons.ok;
    cmdCC = buttons.cancel;

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("消费记录编号："), this), 0, 0);
    grid->addWidget(lblID, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("打折前金额："), this), 1, 0);
    grid->addWidget(txtDzq, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), 1, 2);
    // Both boxes carry the same caption, as the shop's staff know the window.
    grid->addWidget(new QLabel(QStringLiteral("打折前金额："), this), 2, 0);
    grid->addWidget(txtDzh, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), 2, 2);
    grid->setColumnStretch(1, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons.row);
    top->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdAddEdit, &QPushButton::clicked, this, &frmEditCon::cmdAddEdit_Click);
}

// Has to run before OK is used: the label's text is the key of the record to update, and until
// then it reads "ID", which toLongLong turns into 0. Pass the bare number, without caption or
// unit.
void frmEditCon::SetRow(const QString& conid, const QString& amount, const QString& uses) {
    lblID->setText(conid);
    txtDzq->setText(amount);
    txtDzh->setText(uses);
}

void frmEditCon::cmdAddEdit_Click() {
    // The boxes are read by their leading number: the "元" put in with the amount is passed over.
    const double conamt = num::leading(txtDzq->text());
    const double discamt = num::leading(txtDzh->text());
    // Both values are checked before anything is written, so a bad second box never leaves the
    // first one stored. The first box that fails gets the focus, its text selected.
    for (auto [v, box] : {std::pair{conamt, txtDzq}, std::pair{discamt, txtDzh}}) {
        if (!num::usable(v)) {
            prompt::warn(this, QStringLiteral("数值超出允许的范围，请重新填写！"));
            box->selectAll();
            box->setFocus();
            return;
        }
    }
    const db::Done w =
        recordstore::correct(appdb::conn(), lblID->text().toLongLong(), conamt, discamt);
    // A failed write leaves the dialog open with the typed values still in the boxes.
    if (!w) {
        ShowDbError(this, w);
        return;
    }
    accept();
}
