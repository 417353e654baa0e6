/*
 * Shows one stored reminder for editing and writes it back. The caller constructs the dialog,
 * calls SetTxID to fill the fields and shows it only if that returns true. TxID carries the
 * reminder's id from the load to cmdOK_Click, which builds a fresh record from the fields and
 * closes the dialog only when the update succeeds.
 */
#include "contact/frmEditTx.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "contact/dueeditor.h"
#include "contact/frmAddTx.h"
#include "contact/reminderstore.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "members/memberstore.h"
#include "platform/controls.h"

frmEditTx::frmEditTx(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEditTx"));
    setWindowTitle(QStringLiteral("修改提醒事件"));
    lblIDName = new QLabel(QStringLiteral("会员卡号：          会员姓名："), this);
    lblIDName->setObjectName(QStringLiteral("lblIDName"));
    txtCon = new QLineEdit(this);
    txtCon->setObjectName(QStringLiteral("txtCon"));
    due = new DueEditor(this);
    // The group keeps just one of the two states checked, and the ids 0 and 1 equal the positions
    // in OpLx.
    auto* states = new QButtonGroup(this);
    const QString captions[2] = {QStringLiteral("未联系"), QStringLiteral("已联系")};
    for (int i = 0; i < 2; ++i) {
        OpLx[i] = new QRadioButton(captions[i], this);
        OpLx[i]->setObjectName(QStringLiteral("OpLx_%1").arg(i));
        states->addButton(OpLx[i], i);
    }
    OpLx[0]->setChecked(true);
    txtJieguo = new QLineEdit(this);
    txtJieguo->setObjectName(QStringLiteral("txtJieguo"));
    const DialogButtons buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;

    auto* grid = new QGridLayout;
    grid->addWidget(lblIDName, 0, 0, 1, 2);
    // Places only the label, in column 0, and ties its shortcut focus to the field; the caller
    // adds the field itself.
    auto labelled = [&](int row, const QString& text, QWidget* box) {
        auto* l = new QLabel(text, this);
        l->setBuddy(box);
        grid->addWidget(l, row, 0);
    };
    labelled(1, QStringLiteral("提醒内容："), txtCon);
    grid->addWidget(txtCon, 1, 1);
    grid->addWidget(due, 2, 0, 1, 2);
    // A label has one buddy, so the first of the two buttons stands for the pair.
    labelled(3, QStringLiteral("联系状态："), OpLx[0]);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(OpLx[0]);
    stateRow->addWidget(OpLx[1]);
    stateRow->addStretch();
    grid->addLayout(stateRow, 3, 1);
    labelled(4, QStringLiteral("联系结果："), txtJieguo);
    grid->addWidget(txtJieguo, 4, 1);
    grid->setColumnStretch(1, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addStretch();
    top->addLayout(buttons.row);
    resize(460, 320);

    connect(cmdOK, &QPushButton::clicked, this, &frmEditTx::cmdOK_Click);
}

bool frmEditTx::SetTxID(const QString& id) {
    TxID = id;
    // Text that is no number converts to 0. The save converts TxID the same way, so load and
    // update address the same id.
    const db::Read<reminderstore::Reminder> r = reminderstore::load(appdb::conn(), id.toLongLong());
    if (r.failed()) {
        ShowDbError(this, r);
        return false;
    }
    if (!r) return true;
    txtCon->setText(r->con);
    due->load(r->fangshi, r->shijian);
    OpLx[r->zhuangtai ? 1 : 0]->setChecked(true);
    txtJieguo->setText(r->jieguo);
    // A card that is gone leaves the label as it was.
    const db::Read<Member> m = memberstore::load(appdb::conn(), r->mberid);
    // The fields are filled by now, but false still tells the caller not to show the dialog.
    if (m.failed()) {
        ShowDbError(this, m);
        return false;
    }
    if (m) lblIDName->setText(memberCaption(r->mberid, m->name));
    return true;
}

void frmEditTx::cmdOK_Click() {
    reminderstore::Reminder r;
    // The editor checks the content and due time and puts them in r; when it refuses, the dialog
    // stays open and nothing is written.
    if (!due->take(txtCon, &r)) return;
    r.id = TxID.toLongLong();
    r.zhuangtai = OpLx[1]->isChecked();
    r.jieguo = txtJieguo->text();
    // On a failed write the dialog stays open with what was typed, so the save can be tried again.
    if (const db::Done w = reminderstore::update(appdb::conn(), r); !w) {
        ShowDbError(this, w);
        return;
    }
    accept();
}
