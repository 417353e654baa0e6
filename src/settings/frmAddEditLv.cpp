/*
 * Edits one member level: its name, a range of points and a discount rate in percent. OK checks
 * the boxes against the levels in the owner's work copy and either refuses, leaving the dialog
 * open, or confirms. Nothing is written to the work copy here; the caller fetches the values
 * through level().
 */
#include "settings/frmAddEditLv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/keyfilter.h"
#include "settings/frmSetsys.h"

frmAddEditLv::frmAddEditLv(frmSetsys* owner, bool isAdd)
    : RuleDialog(owner, "frmAddEditLv", true), IsAdd(isAdd) {
    txtLvName = new QLineEdit(this);
    txtLvName->setObjectName(QStringLiteral("txtLvName"));
    txtScrUp = new QLineEdit(this);
    txtScrUp->setObjectName(QStringLiteral("txtScrUp"));
    txtScrDown = new QLineEdit(this);
    txtScrDown->setObjectName(QStringLiteral("txtScrDown"));
    txtZk = new QLineEdit(this);
    txtZk->setObjectName(QStringLiteral("txtZk"));
    txtLvName->setMinimumWidth(200);
    for (QLineEdit* box : {txtScrUp, txtScrDown, txtZk}) box->setFixedWidth(90);
    DigitKeyFilter(txtScrUp);
    DigitKeyFilter(txtScrDown);
    DecimalKeyFilter(txtZk);

    auto* rows = new QVBoxLayout;
    rows->addLayout(ruleRow(this, {u"等级名称：", txtLvName}));
    rows->addLayout(ruleRow(this, {u"积分范围：从", txtScrUp, u"至", txtScrDown, u"分"}));
    rows->addLayout(ruleRow(this, {u"折扣率：", txtZk, u"%"}));
    finish(rows, {txtLvName, txtScrUp, txtScrDown, txtZk});
    // Set before the code below, which captions and connects cmdAddEdit.
    cmdAddEdit = ok_;
    cmdCC = cancel_;

    setWindowTitle(IsAdd ? QStringLiteral("添加会员等级项") : QStringLiteral("修改会员等级项"));
    cmdAddEdit->setText(IsAdd ? QStringLiteral("添加(&A)") : QStringLiteral("确定(&O)"));
    // A level's name cannot change.
    txtLvName->setEnabled(IsAdd);
    connect(cmdAddEdit, &QPushButton::clicked, this, &frmAddEditLv::cmdAddEdit_Click);
}

void frmAddEditLv::cmdAddEdit_Click() {
    QStringList names;
    // When editing, the list also holds the level's own name, so checkLevel needs IsAdd to tell
    // that from a duplicate.
    for (const MemberLevel& lv : owner_->work.lvMberlv) names << lv.name;
    if (const rules::Check r = rules::checkLevel(IsAdd, txtLvName->text(), txtScrUp->text(),
                                                 txtScrDown->text(), txtZk->text(), names)) {
        refuse(*r);
        return;
    }
    confirm();
}

// txtScrUp is the start of the range and txtScrDown its end, as the row's caption shows. A box
// that does not convert gives 0, so call this after OK has passed.
MemberLevel frmAddEditLv::level() const {
    return {txtLvName->text(), rules::whole32(txtScrUp->text()).value_or(0),
            rules::whole32(txtScrDown->text()).value_or(0),
            rules::number(txtZk->text()).value_or(0)};
}
