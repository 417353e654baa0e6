/*
 * Converts one card to the stored-value kind under the scheme picked in the combo box. The
 * constructor fills the box from the settings, SetID names the card, and OK runs convertToCzk. Its
 * result takes one of three ways: a database error keeps the dialog open, a refusal closes it as
 * rejected, and a success updates the main window's row before accepting.
 */
#include "members/frmJfkToCzk.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "core/mainlink.h"
#include "core/settings.h"
#include "members/member.h"
#include "members/memberform.h"
#include "members/rechargerules.h"
#include "members/rechargestore.h"
#include "platform/controls.h"
#include "platform/prompt.h"

frmJfkToCzk::frmJfkToCzk(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmJfkToCzk"));
    setWindowTitle(QStringLiteral("积分卡转换成储值卡"));
    lblID = new QLabel(QStringLiteral("卡号："), this);
    lblID->setObjectName(QStringLiteral("lblID"));
    comFangshi = new QComboBox(this);
    comFangshi->setObjectName(QStringLiteral("comFangshi"));
    comFangshi->setMinimumWidth(260);
    const DialogButtons buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;
    auto* label = new QLabel(QStringLiteral("请选择优惠方式："), this);
    label->setBuddy(comFangshi);
    auto* top = new QVBoxLayout(this);
    top->addWidget(lblID);
    top->addWidget(label);
    top->addWidget(comFangshi);
    top->addLayout(buttons.row);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOK, &QPushButton::clicked, this, &frmJfkToCzk::cmdOK_Click);

    // Form_Load: every stored-value scheme, the interval cashback first while it is on.
    for (const memberform::SchemeEntry& e : memberform::czkEntries(settings()))
        comFangshi->addItem(e.text, e.fangshi);
    if (comFangshi->count() > 0) comFangshi->setCurrentIndex(0);
}

void frmJfkToCzk::SetID(const QString& id) {
    MberID = id;
    lblID->setText(QStringLiteral("卡号：") + id);
}

void frmJfkToCzk::cmdOK_Click() {
    // The scheme's key travels as the item's data, apart from the text shown. With no item in the
    // box this is an empty string.
    const QString fangshi = comFangshi->currentData().toString();
    const auto res = rechargestore::convertToCzk(appdb::conn(), MberID, fangshi);
    if (res.failed()) return ShowDbError(this, res);
    // A refusal is not a database failure: the call succeeded, and plan.stop carries the reason to
    // show.
    if (res->outcome == rechargestore::Outcome::Refused) {
        prompt::warn(this, recharge::stopText(res->plan.stop));
        reject();
        return;
    }
    prompt::info(this, QStringLiteral("转换成功！"));
    QList<QPair<int, QString>> cells = figureCells({.bal = res->plan.bal});
    cells.append({ColKind, kindName(CardKind::Czk)});
    cells.append({ColScheme, schemeText(CardKind::Czk, fangshi)});
    // Without a main window listsShown keeps its initial value. The conversion is already done by
    // now, so a failed refresh does not hold back accept().
    if (MainLink* link = mainLink()) listsShown = link->SetMberCells(MberID, cells);
    accept();
}
