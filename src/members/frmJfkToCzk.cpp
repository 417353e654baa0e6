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
#include "platform/prompt.h"

frmJfkToCzk::frmJfkToCzk(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmJfkToCzk"));
    setWindowTitle(QStringLiteral("积分卡转换成储值卡"));
    lblID = new QLabel(QStringLiteral("卡号："), this);
    lblID->setObjectName(QStringLiteral("lblID"));
    comFangshi = new QComboBox(this);
    comFangshi->setObjectName(QStringLiteral("comFangshi"));
    comFangshi->setMinimumWidth(260);
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCC = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCC->setObjectName(QStringLiteral("cmdCC"));
    cmdCC->setAutoDefault(false);
    auto* label = new QLabel(QStringLiteral("请选择优惠方式："), this);
    label->setBuddy(comFangshi);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCC);
    auto* top = new QVBoxLayout(this);
    top->addWidget(lblID);
    top->addWidget(label);
    top->addWidget(comFangshi);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOK, &QPushButton::clicked, this, &frmJfkToCzk::cmdOK_Click);
    connect(cmdCC, &QPushButton::clicked, this, &QDialog::reject);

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
    const QString fangshi = comFangshi->currentData().toString();
    const auto res = rechargestore::convertToCzk(appdb::conn(), MberID, fangshi);
    if (res.failed()) return ShowDbError(this, res);
    if (res->outcome == rechargestore::Outcome::Refused) {
        prompt::warn(this, recharge::stopText(res->plan.stop));
        reject();
        return;
    }
    prompt::info(this, QStringLiteral("转换成功！"));
    if (MainLink* link = mainLink())
        link->SetMberCells(MberID, {{ColKind, kindName(CardKind::Czk)},
                                    {ColScheme, schemeText(CardKind::Czk, fangshi)}});
    accept();
}
