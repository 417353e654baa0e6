/*
 * Builds the scheme dialog and stores its result in the settings window's work copy. The two radio
 * buttons switch a stack between the consumption page and the recharge page, and the checked one
 * also decides which of the two scheme lists OK writes to. SetMode() chooses between adding and
 * editing but fills no boxes, so for an edit the caller must set the name, kind and values of the
 * selected row.
 */
#include "settings/frmAECzfa.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/keyfilter.h"
#include "platform/reportlist.h"
#include "settings/frmSetsys.h"

frmAECzfa::frmAECzfa(frmSetsys* owner) : RuleDialog(owner, "frmAECzfa", false) {
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMinimumWidth(200);
    OpXfs = new QRadioButton(QStringLiteral("消费返现"), this);
    OpXfs->setObjectName(QStringLiteral("OpXfs"));
    OpCzs = new QRadioButton(QStringLiteral("充值返现"), this);
    OpCzs->setObjectName(QStringLiteral("OpCzs"));

    picStack = new QStackedWidget(this);
    picXfs = new QWidget(picStack);
    picXfs->setObjectName(QStringLiteral("picXfs"));
    txtYuan1 = new QLineEdit(picXfs);
    txtYuan1->setObjectName(QStringLiteral("txtYuan1"));
    txtYuan2 = new QLineEdit(picXfs);
    txtYuan2->setObjectName(QStringLiteral("txtYuan2"));
    auto* xfs = ruleRow(picXfs, {u"累计消费", txtYuan1, u"元时返现", txtYuan2, u"元。"});
    xfs->setContentsMargins(0, 0, 0, 0);
    picXfs->setLayout(xfs);
    picCzs = new QWidget(picStack);
    picCzs->setObjectName(QStringLiteral("picCzs"));
    txtBl = new QLineEdit(picCzs);
    txtBl->setObjectName(QStringLiteral("txtBl"));
    auto* czs = ruleRow(picCzs, {u"返现比例：", txtBl, u"%"});
    czs->setContentsMargins(0, 0, 0, 0);
    picCzs->setLayout(czs);
    picStack->addWidget(picXfs);
    picStack->addWidget(picCzs);
    // The filter acts on keys; the values are still checked as a whole on OK.
    for (QLineEdit* box : {txtYuan1, txtYuan2, txtBl}) {
        box->setFixedWidth(90);
        DecimalKeyFilter(box);
    }

    auto* rows = new QVBoxLayout;
    rows->addLayout(ruleRow(this, {u"方案名称：", txtName}));
    rows->addLayout(ruleRow(this, {u"返现方式：", OpXfs, OpCzs}));
    rows->addWidget(picStack);
    finish(rows, {txtName, txtYuan1, txtYuan2, txtBl});
    // These names must be set before SetMode() runs, as it writes the button's text through
    // cmdAddEdit.
    cmdAddEdit = ok_;
    cmdCC = cancel_;
    // The hint stands below the buttons.
    layout()->addWidget(
        new QLabel(QStringLiteral("提示：返现金额将自动存入消费者的储值卡中。"), this));

    // Switching the choice toggles both buttons, one off and one on; only the one turned on
    // selects a page.
    connect(OpXfs, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OpXfs_Click();
    });
    connect(OpCzs, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OpCzs_Click();
    });
    connect(cmdAddEdit, &QPushButton::clicked, this, &frmAECzfa::cmdAddEdit_Click);
    // Comes after the connections, so that checking the button also brings up its page.
    OpXfs->setChecked(true);
    SetMode(true);
}

void frmAECzfa::SetMode(bool bAdd) {
    add_ = bAdd;
    setWindowTitle(bAdd ? QStringLiteral("添加储值卡优惠方案")
                        : QStringLiteral("修改储值卡优惠方案"));
    cmdAddEdit->setText(bAdd ? QStringLiteral("添加(&A)") : QStringLiteral("修改(&E)"));
    // A scheme's name and kind never change.
    for (QWidget* w : {static_cast<QWidget*>(txtName), static_cast<QWidget*>(OpXfs),
                       static_cast<QWidget*>(OpCzs)})
        w->setEnabled(bAdd);
}

void frmAECzfa::OpXfs_Click() {
    picStack->setCurrentWidget(picXfs);
}

void frmAECzfa::OpCzs_Click() {
    picStack->setCurrentWidget(picCzs);
}

void frmAECzfa::cmdAddEdit_Click() {
    // The trimmed text goes back into the box, so the check and the conversion below read the same
    // value.
    txtBl->setText(rules::trimSpaces(txtBl->text()));
    Settings& work = owner_->work;
    const bool consumption = OpXfs->isChecked();
    // Holds the names of both kinds, since the list covers consumption and recharge schemes
    // together.
    QStringList names;
    for (const SchemeRow& row : work.lvCzfa()) names << row.name;
    if (const rules::Check r =
            rules::checkCzfa(add_, consumption, txtName->text(), txtYuan1->text(), txtYuan2->text(),
                             txtBl->text(), names)) {
        refuse(*r);
        return;
    }
    // The boxes of the kind not chosen may be empty or unreadable; they become 0 here and are not
    // stored.
    const double yuan1 = rules::number(txtYuan1->text()).value_or(0);
    const double yuan2 = rules::number(txtYuan2->text()).value_or(0);
    const double bili = rules::number(txtBl->text()).value_or(0);
    if (add_) {
        if (consumption)
            work.XffxList.push_back({txtName->text(), yuan1, yuan2});
        else
            work.CzfxList.push_back({txtName->text(), bili});
    } else {
        // The list shows the consumption schemes first, then the recharge schemes.
        const int row = owner_->lvCzfa->selectedRow();
        // Recharge rows start at index xf: with 3 consumption schemes, row 4 is CzfxList[1]. The
        // kind must agree with the part of the list the row lies in, and with no valid row
        // selected nothing is changed.
        const int xf = static_cast<int>(work.XffxList.size());
        if (consumption && row >= 0 && row < xf) {
            work.XffxList[row].yuan1 = yuan1;
            work.XffxList[row].yuan2 = yuan2;
        } else if (!consumption && row >= xf && row - xf < static_cast<int>(work.CzfxList.size())) {
            work.CzfxList[row - xf].bili = bili;
        }
    }
    // Redraws from the work copy, so it has to follow the change.
    owner_->FillLvCzfa();
    confirm();
}
