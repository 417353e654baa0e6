/*
 * Loads one member's remark into an editor and writes it back on OK. All reading happens in the
 * constructor, which sets Loaded last, so the caller can test it before showing the dialog.
 */
#include "members/frmMberPs.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "core/mainlink.h"
#include "members/memberstore.h"
#include "platform/controls.h"

frmMberPs::frmMberPs(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMberPs"));
    setWindowTitle(QStringLiteral("会员备注信息"));
    txtPs = new QPlainTextEdit(this);
    txtPs->setObjectName(QStringLiteral("txtPs"));
    txtPs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the buttons, so it does not type a tab character into the remark.
    txtPs->setTabChangesFocus(true);
    const DialogButtons buttons =
        okCancelRow(this, {.okName = "cmdAdd", .okCaption = QStringLiteral("修改(&E)")});
    cmdAdd = buttons.ok;
    cmdCC = buttons.cancel;
    auto* top = new QVBoxLayout(this);
    top->addWidget(txtPs, 1);
    top->addLayout(buttons.row);
    resize(400, 260);
    connect(cmdAdd, &QPushButton::clicked, this, &frmMberPs::cmdAdd_Click);

    // Kept from the opening on, so the save goes to the member whose remark was read, even if the
    // main window's selection has moved since.
    id_ = mainLink() ? mainLink()->NowMber() : QString();
    const auto ps = memberstore::remark(appdb::conn(), id_);
    // A remark that could not be read is never shown empty, to be saved over the real one.
    if (ps.failed()) {
        ShowDbError(parent, ps);
        return;
    }
    txtPs->setPlainText(ps.value_or(QString()));
    Loaded = true;
}

void frmMberPs::cmdAdd_Click() {
    // A failed write leaves the dialog open with the typed text still in it.
    if (const db::Done w = memberstore::setRemark(appdb::conn(), id_, txtPs->toPlainText()); !w) {
        ShowDbError(this, w);
        return;
    }
    accept();
}
