/*
 * Takes one amount per point, checks it against the owner's current amount and its candidates, and
 * on success adds it straight to both the work copy and the visible list. The caller has nothing
 * to copy.
 */
#include "settings/frmMore.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/keyfilter.h"
#include "settings/frmSetsys.h"
#include "settings/rulechecks.h"

frmMore::frmMore(frmSetsys* owner) : RuleDialog(owner, "frmMore", false) {
    setWindowTitle(QStringLiteral("添加候选方案"));
    txtYuan = new QLineEdit(this);
    txtYuan->setObjectName(QStringLiteral("txtYuan"));
    txtYuan->setFixedWidth(90);
    DecimalKeyFilter(txtYuan);
    finish(ruleRow(this, {u"每消费", txtYuan, u"元获得1积分。"}), {txtYuan}, "cmdOK");
    cmdOK = ok_;
    cmdOK->setText(QStringLiteral("确定(&O)"));
    cmdCC = cancel_;
    connect(cmdOK, &QPushButton::clicked, this, &frmMore::cmdOK_Click);
}

void frmMore::cmdOK_Click() {
    QStringList items;
    for (int i = 0; i < owner_->ListMore->count(); ++i) items << owner_->ListMore->item(i)->text();
    if (const rules::Check r = rules::checkMore(txtYuan->text(), owner_->txtYuan->text(), items)) {
        refuse(*r);
        return;
    }
    // The list shows the amount as typed ("05") until the settings are saved and read again.
    owner_->work.ListMore.push_back(rules::number(txtYuan->text()).value_or(0));
    // Both are appended at the end, so row i of the list stays entry i of work.ListMore.
    owner_->ListMore->addItem(rules::moreItem(txtYuan->text()));
    confirm();
}
