/*
 * Splits an amount due between cash and card balance and shows the change while the user types.
 * The chosen method decides which boxes are open and which of them drives the change; each edit
 * goes through recompute, which leaves the arithmetic to sale::change. The caller sets Ysje and
 * Czkye before selecting a method, since the change is worked out at once from Ysje. OK checks
 * only the card part, then sets IsOK and accepts.
 */
#include "sales/frmZl.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "sales/salerules.h"

frmZl::frmZl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmZl"));
    setWindowTitle(QStringLiteral("消费找零"));

    // Starts empty, and nothing in this class fills it: setting Ysje does not change this text, so
    // whoever sets the amount has to set the label too.
    lblYsje = new QLabel(this);
    lblYsje->setObjectName(QStringLiteral("lblYsje"));
    // The two boxes lead the focus chain, cash first: whichever is enabled has the focus when the
    // dialog opens.
    txtXjfk = new QLineEdit(QStringLiteral("0"), this);
    txtXjfk->setObjectName(QStringLiteral("txtXjfk"));
    txtCzkfk = new QLineEdit(QStringLiteral("0"), this);
    txtCzkfk->setObjectName(QStringLiteral("txtCzkfk"));
    for (QLineEdit* e : {txtXjfk, txtCzkfk}) DecimalKeyFilter(e);
    auto* group = new QButtonGroup(this);
    const QString captions[] = {QStringLiteral("现金付款"), QStringLiteral("储值卡余额付款"),
                                QStringLiteral("两种方式结合付款")};
    auto* options = new QHBoxLayout;
    // The position in captions is the method's number everywhere: button id, fangshi_ and the
    // option given to sale::change. Reordering the captions alone would pair a text with the wrong
    // calculation.
    for (int i = 0; i < 3; ++i) {
        OpFangshi[i] = new QRadioButton(captions[i], this);
        OpFangshi[i]->setObjectName(QStringLiteral("OpFangshi_%1").arg(i));
        group->addButton(OpFangshi[i], i);
        options->addWidget(OpFangshi[i]);
        // A switch toggles two buttons, the old one off and the new one on; only the one turned on
        // may run the handler.
        connect(OpFangshi[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) OpFangshi_Click(i);
        });
    }
    options->addStretch();
    lblZlje = new QLabel(QStringLiteral("0元"), this);
    lblZlje->setObjectName(QStringLiteral("lblZlje"));
    QFont big = lblZlje->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblZlje->setFont(big);
    lblYsje->setFont(big);

    auto* grid = new QGridLayout;
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("应收金额："), this), r, 0);
    grid->addWidget(lblYsje, r++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("付款方式"), this), r, 0);
    grid->addLayout(options, r++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("现金付款："), this), r, 0);
    grid->addWidget(txtXjfk, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), r++, 2);
    grid->addWidget(new QLabel(QStringLiteral("储值卡余额付款："), this), r, 0);
    grid->addWidget(txtCzkfk, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), r++, 2);
    grid->addWidget(new QLabel(QStringLiteral("找零金额："), this), r, 0);
    grid->addWidget(lblZlje, r++, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    // Enter confirms, as at any till: OK is the default button, so Enter in either box runs the
    // same checks as a click, once.
    const DialogButtons buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons.row);
    top->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(380);

    setTabOrder(txtXjfk, txtCzkfk);
    setTabOrder(txtCzkfk, cmdOK);
    setTabOrder(cmdOK, cmdCC);

    // The flag tells recompute which box was edited: true for the card box, false for cash.
    connect(txtCzkfk, &QLineEdit::textChanged, this, [this] { recompute(true); });
    connect(txtXjfk, &QLineEdit::textChanged, this, [this] { recompute(false); });
    connect(cmdOK, &QPushButton::clicked, this, &frmZl::cmdOK_Click);
}

// Works through the toggled signal, so selecting the method that is already checked does nothing,
// not even a new calculation after Ysje has changed.
void frmZl::SelectFangshi(int index) {
    OpFangshi[index]->setChecked(true);
}

void frmZl::OpFangshi_Click(int index) {
    // Set before the boxes are touched: setText below can fire textChanged and so run recompute at
    // once, which must already see the new method.
    fangshi_ = index;
    QLineEdit* focus = nullptr;
    if (index == 0) {
        txtCzkfk->setText(QStringLiteral("0"));
        txtCzkfk->setEnabled(false);
        txtXjfk->setEnabled(true);
        focus = txtXjfk;
    } else if (index == 1) {
        txtXjfk->setText(QStringLiteral("0"));
        txtXjfk->setEnabled(false);
        lblZlje->setText(QStringLiteral("0元"));
        txtCzkfk->setEnabled(true);
        focus = txtCzkfk;
    } else {
        txtXjfk->setEnabled(true);
        txtCzkfk->setEnabled(true);
        focus = txtXjfk;
    }
    focus->selectAll();
    // The caller's presets run before the dialog shows and move no focus.
    if (isVisible()) focus->setFocus();
    // Names the box that counts for the method, as setText fires no signal when the text stays the
    // same. For both methods combined either value would do.
    recompute(index == 1);
}

void frmZl::recompute(bool cardBox) {
    const double c = num::leading(txtCzkfk->text());
    const double x = num::leading(txtXjfk->text());
    // With 50 due, cash of 100 gives 50, and 30 from the card plus 30 in cash gives 10. An edit of
    // the box that the method does not use yields no value, and the label keeps its text.
    if (const auto z = sale::change(fangshi_, cardBox, c, x, Ysje))
        lblZlje->setText(num::fmt(*z) + QStringLiteral("元"));
}

void frmZl::cmdOK_Click() {
    // A card part of 0 passes, so a pure cash payment is never stopped here. With a balance of 50
    // and 80 due, 60 is refused because the balance would fall to -10.
    if (!sale::cardPartAllowed(num::leading(txtCzkfk->text()), Czkye, Ysje)) {
        prompt::warn(this, QStringLiteral("储值卡支付金额不能超过卡内余额和应收金额！"));
        txtCzkfk->selectAll();
        txtCzkfk->setFocus();
        return;
    }
    IsOK = true;
    accept();
}
