/*
 * Builds the form of a recharge dialog and handles the steps around the recharge itself.
 * readCard() comes first: it stores the card number in MberID, which started() and finished() rely
 * on. After the commit, finished() and showReferrer() update the member list through the main
 * window and leave a failure there in listsShown_. end() reports that failure and closes the
 * dialog.
 */
#include "members/rechargedialog.h"

#include <QCheckBox>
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
#include "core/settings.h"
#include "members/memberstore.h"
#include "members/receipt.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

namespace {

void makeBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

}  // namespace

RechargeDialog::RechargeDialog(QWidget* parent, const Captions& c) : QDialog(parent) {
    setObjectName(QLatin1String(c.object));
    setWindowTitle(c.title);
    Frame1 = named(new QGroupBox(QStringLiteral("会员信息"), this), "Frame1");
    lblID = named(new QLabel(QStringLiteral("会员卡号："), Frame1), "lblID");
    lblName = named(new QLabel(QStringLiteral("会员姓名："), Frame1), "lblName");
    thirdLabel = named(new QLabel(c.thirdCaption, Frame1), c.third);
    auto* member = new QVBoxLayout(Frame1);
    for (QLabel* l : {lblID, lblName, thirdLabel}) member->addWidget(l);

    txtJe = named(new QLineEdit(QStringLiteral("0"), this), "txtJe");
    makeBold(txtJe);
    DecimalKeyFilter(txtJe);
    resultLabel = named(new QLabel(c.resultInitial, this), c.result);
    makeBold(resultLabel);
    cmdEdit = named(new QPushButton(c.edit, this), "cmdEdit");
    // Push buttons in a dialog are auto-default, so Enter could otherwise open the override
    // instead of confirming.
    cmdEdit->setAutoDefault(false);
    lblFamc = named(new QLabel(this), "lblFamc");
    lblSm = named(new QLabel(this), "lblSm");
    lblSm->setWordWrap(true);
    // A wrapping label has no natural width of its own; the minimum keeps a long scheme
    // description from becoming a tall, narrow column.
    lblSm->setMinimumWidth(300);
    chPrint = named(new QCheckBox(QStringLiteral("打印充值小票"), this), "chPrint");
    const DialogButtons buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;

    auto* amountLabel = new QLabel(c.amount, this);
    // The buddy lets a shortcut letter in the caption move the focus to the amount box.
    amountLabel->setBuddy(txtJe);
    auto* amount = new QHBoxLayout;
    amount->addWidget(txtJe, 1);
    amount->addWidget(new QLabel(QStringLiteral("元"), this));
    auto* grid = new QGridLayout;
    grid->addWidget(amountLabel, 0, 0);
    grid->addLayout(amount, 0, 1);
    grid->addWidget(new QLabel(c.resultCaption, this), 1, 0);
    grid->addWidget(resultLabel, 1, 1);
    grid->addWidget(cmdEdit, 2, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(c.famc, this), 3, 0);
    grid->addWidget(lblFamc, 3, 1);
    grid->addWidget(new QLabel(c.sm, this), 4, 0, Qt::AlignTop);
    grid->addWidget(lblSm, 4, 1);
    grid->setColumnStretch(1, 1);
    buttons.row->insertWidget(0, chPrint);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Frame1);
    top->addLayout(grid);
    top->addLayout(buttons.row);
    // The dialog follows its size hint, so it grows when the scheme labels receive their text, and
    // the operator cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The amount box comes first, its "0" selected, so the first key replaces it.
    setTabOrder(txtJe, cmdEdit);
    setTabOrder(cmdEdit, chPrint);
    setTabOrder(chPrint, cmdOK);
    setTabOrder(cmdOK, cmdCC);
    txtJe->setFocus();
    txtJe->selectAll();
}

// A missing card is not a failure here: the result comes back without a value, no message is
// shown, and the caller has to test for it. The name label then keeps its previous text, as it
// does for a member without a name.
db::Read<Member> RechargeDialog::readCard(const QString& id, const QString& printKey) {
    MberID = id;
    lblID->setText(QStringLiteral("会员卡号：") + id);
    db::Database& d = appdb::conn();
    db::Read<Member> m = memberstore::load(d, id);
    if (m.failed()) {
        ShowDbError(this, m);
        return m;
    }
    if (m && !m->name.isEmpty()) lblName->setText(QStringLiteral("会员姓名：") + m->name);
    const auto print = receipt::printChoice(d, printKey);
    if (print.failed()) {
        ShowDbError(this, print);
        // The card was read, but the caller gets a failure all the same, so it never goes on with
        // an unknown print choice.
        return print.failure();
    }
    chPrint->setChecked(*print);
    return m;
}

void RechargeDialog::refuse(const QString& text) {
    prompt::warn(this, text);
    txtJe->selectAll();
    txtJe->setFocus();
}

QString RechargeDialog::askOverride(const QString& current) {
    return prompt::input(this, QStringLiteral("请输入要修改的实际充值金额："),
                         QStringLiteral("修改实际充值金额"), current)
        .trimmed();
}

rechargestore::Recharge RechargeDialog::started(const recharge::PointRules& rules) const {
    // The time and the print choice are taken at this call, so it belongs right before the
    // recharge, not at the opening of the dialog.
    return {MberID, rules, clk::now(), session().AdminName, chPrint->isChecked()};
}

// Returning false leaves the dialog open, since only end() accepts it, and the operator can change
// the amount and try again.
bool RechargeDialog::finished(const db::Result<rechargestore::Recharged>& res,
                              const QList<QPair<int, QString>>& cells) {
    if (res.failed()) {
        ShowDbError(this, res);
        return false;
    }
    if (res->outcome == rechargestore::Outcome::Refused) {
        prompt::warn(this, recharge::stopText(res->plan.stop));
        return false;
    }
    // The recharge is already committed, so a list that cannot be updated does not turn the result
    // into false. Without a main window the update is skipped.
    if (MainLink* link = mainLink()) noteShown(link->SetMberCells(MberID, cells));
    return true;
}

void RechargeDialog::showReferrer(const rechargestore::Recharged& res) {
    MainLink* link = mainLink();
    if (link && res.referrerScr)
        noteShown(link->SetMberCells(res.referrer, {{ColScr, QString::number(*res.referrerScr)}}));
}

void RechargeDialog::noteShown(const db::Done& shown) {
    // Assigned only while the kept result is a success, so a later success cannot hide an earlier
    // failure.
    if (listsShown_) listsShown_ = shown;
}

void RechargeDialog::end() {
    if (!listsShown_) ShowRefreshFailure(this, listsShown_);
    // Cleared so that a further recharge with the same dialog object does not report this failure
    // again.
    listsShown_ = db::Done();
    accept();
}

void RechargeDialog::printReceipt(bool print, const QStringList& body) {
    if (!print) return;
    // The card and name lines are the label texts as displayed, captions included, so a change to
    // those labels also changes the receipt.
    receipt::print(receipt::lines(settings().txtShopName, lblID->text(), lblName->text(), body));
}
