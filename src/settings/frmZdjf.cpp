/*
 * Asks for the special points of one item and validates the answer. The caller fills the labels
 * and the box before showing the dialog, then reads IsOK and the text of txtJf; nothing is stored
 * here.
 */
#include "settings/frmZdjf.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "settings/goodsrules.h"

frmZdjf::frmZdjf(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmZdjf"));
    setWindowTitle(QStringLiteral("指定积分"));
    lblID = new QLabel(QStringLiteral("商品编号："), this);
    lblID->setObjectName(QStringLiteral("lblID"));
    lblName = new QLabel(QStringLiteral("商品名称："), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    txtJf = new QLineEdit(this);
    txtJf->setObjectName(QStringLiteral("txtJf"));
    txtJf->setMaximumWidth(100);
    DigitKeyFilter(txtJf);
    auto* sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("每购买一件此商品可获得"), this));
    sentence->addWidget(txtJf);
    sentence->addWidget(new QLabel(QStringLiteral("积分。"), this));
    sentence->addStretch();

    const DialogButtons buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;

    auto* top = new QVBoxLayout(this);
    top->addWidget(lblID);
    top->addWidget(lblName);
    top->addLayout(sentence);
    top->addLayout(buttons.row);
    // Ties the dialog to its layout's preferred size, so the user cannot resize it and it adapts
    // when the caller sets a long goods name.
    top->setSizeConstraint(QLayout::SetFixedSize);
    txtJf->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmZdjf::cmdOK_Click);
}

// A refused number keeps the dialog open with the text selected for retyping. IsOK is set only
// after the check passes.
void frmZdjf::cmdOK_Click() {
    if (const auto refusal = goods::checkSpecialPoints(txtJf->text())) {
        prompt::warn(this, refusal->text);
        txtJf->selectAll();
        txtJf->setFocus();
        return;
    }
    IsOK = true;
    accept();
}
