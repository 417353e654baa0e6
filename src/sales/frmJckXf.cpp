/*
 * Takes a number of uses off a count card and records the visit. SetID comes first: it remembers
 * the card and reads the uses it has left, which the OK handler needs for a quick check of the
 * typed number. The store then decides again when it commits, so the figure read at opening only
 * serves to refuse early. After a successful commit the new remaining count is passed on for
 * display and the dialog closes; in every other case it stays open.
 */
#include "sales/frmJckXf.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "core/mainlink.h"
#include "core/session.h"
#include "members/memberstore.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "sales/countusestore.h"

frmJckXf::frmJckXf(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmJckXf"));
    setWindowTitle(QStringLiteral("计次卡消费"));
    Frame1 = named(new QGroupBox(QStringLiteral("会员信息"), this), "Frame1");
    lblID = named(new QLabel(QStringLiteral("会员卡号："), Frame1), "lblID");
    lblName = named(new QLabel(QStringLiteral("会员姓名："), Frame1), "lblName");
    lblCishu = named(new QLabel(QStringLiteral("剩余消费次数："), Frame1), "lblCishu");
    lblLjcs = named(new QLabel(QStringLiteral("累计消费次数："), Frame1), "lblLjcs");
    auto* member = new QVBoxLayout(Frame1);
    for (QLabel* l : {lblID, lblName, lblCishu, lblLjcs}) member->addWidget(l);

    txtCishu = named(new QLineEdit(QStringLiteral("1"), this), "txtCishu");
    txtPs = named(new QLineEdit(this), "txtPs");
    const DialogButtons buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;

    auto* usesLabel = new QLabel(QStringLiteral("本次消费次数："), this);
    usesLabel->setBuddy(txtCishu);
    auto* psLabel = new QLabel(QStringLiteral("备注信息："), this);
    psLabel->setBuddy(txtPs);
    auto* uses = new QHBoxLayout;
    uses->addWidget(txtCishu, 1);
    uses->addWidget(new QLabel(QStringLiteral("次"), this));
    auto* grid = new QGridLayout;
    grid->addWidget(usesLabel, 0, 0);
    grid->addLayout(uses, 0, 1);
    grid->addWidget(psLabel, 1, 0);
    grid->addWidget(txtPs, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Frame1);
    top->addLayout(grid);
    top->addLayout(buttons.row);
    top->setSizeConstraint(QLayout::SetFixedSize);
    txtPs->setMinimumWidth(240);

    // The uses box comes first, its "1" selected, so typing replaces it.
    setTabOrder(txtCishu, txtPs);
    setTabOrder(txtPs, cmdOK);
    setTabOrder(cmdOK, cmdCC);
    txtCishu->setFocus();
    txtCishu->selectAll();
    connect(cmdOK, &QPushButton::clicked, this, &frmJckXf::cmdOK_Click);
}

bool frmJckXf::SetID(const QString& id) {
    MberID = id;
    lblID->setText(QStringLiteral("会员卡号：") + id);
    // The captions are taken over whole from the main window, replacing the texts set in the
    // constructor. Without a link both labels keep their bare prefixes.
    if (MainLink* link = mainLink()) {
        lblName->setText(link->PanelCaption(PanelLabel::Name));
        lblLjcs->setText(link->PanelCaption(PanelLabel::Xfcs));
    }
    const auto m = memberstore::load(appdb::conn(), id);
    if (m.failed()) {
        ShowDbError(this, m);
        return false;
    }
    // A card that has no row, or a row without a count, is not an error here: SetID still returns
    // true, SyCishu stays 0 on a fresh dialog and the label shows no figure. Only a failed read
    // returns false.
    if (m && m->cishu) {
        SyCishu = *m->cishu;
        lblCishu->setText(QStringLiteral("剩余消费次数：") + QString::number(SyCishu) +
                          QStringLiteral("次"));
    }
    return true;
}

void frmJckXf::cmdOK_Click() {
    const auto refuse = [this](const QString& text) {
        prompt::warn(this, text);
        txtCishu->selectAll();
        txtCishu->setFocus();
    };
    // The box has no key filter: a sign typed counts, so "-2" is refused as such.
    const double u = num::leading(txtCishu->text(), true);
    // Checked against the count read by SetID, before the database is touched. A refusal selects
    // the typed text so that the next key replaces it.
    if (const auto r = countuse::check(u, SyCishu); r != countuse::Refusal::None)
        return refuse(countuse::refusalText(r));

    countusestore::Use use;
    use.id = MberID;
    // Keep this cast behind the check: it drops any fraction, and a double outside the range of
    // qint64 has no defined conversion.
    use.uses = static_cast<qint64>(u);
    use.ps = txtPs->text();
    use.now = clk::now();
    use.admin = session().AdminName;
    const auto res = countusestore::commitUse(appdb::conn(), use);
    if (res.failed()) return ShowDbError(this, res);
    // The card may have changed since SetID read it, so the commit can still find no member or
    // refuse a number that passed the check above. Both cases return before the dialog is
    // accepted.
    switch (res->outcome) {
        case countusestore::Outcome::Done:
            break;
        case countusestore::Outcome::NoMember:
            return prompt::warn(this, QStringLiteral("卡号不存在！"));
        case countusestore::Outcome::Refused:
            return refuse(countuse::refusalText(res->refusal));
    }
    // Shows the count the commit returned, not SyCishu minus the uses, because SyCishu may be out
    // of date by now.
    ShowChangedMember(this, figureCells({.cishu = res->remaining}));
    accept();
}
