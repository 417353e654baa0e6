// The checkout of the sale dialog: checks, points, payment, cashback, and the one write of the
// sale; then the receipt and the main window's refresh.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/appdb.h"
#include "core/dberror.h"
#include "core/mainlink.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared.h"
#include "members/memberstore.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "sales/frmAECon.h"
#include "sales/frmZl.h"
#include "sales/salestore.h"

namespace {

// Payment through the payment and change dialog, preset by card kind: the part of the amount
// taken from the balance; nothing when the dialog was closed without OK.
std::optional<double> payThroughZl(QWidget* parent, bool storedValue, double bal, double R) {
    frmZl zl(parent);
    zl.Ysje = R;
    zl.Czkye = bal;
    zl.lblYsje->setText(num::fmt(R) + QStringLiteral("元"));
    if (storedValue && R <= bal) {
        zl.SelectFangshi(1);
        zl.txtCzkfk->setText(num::fmt(R));
        zl.txtCzkfk->selectAll();
    } else if (storedValue) {
        zl.OpFangshi[1]->setEnabled(false);
        zl.SelectFangshi(2);
        zl.txtCzkfk->setText(num::fmt(bal));
        zl.txtXjfk->setText(num::fmt(sale::cashPart(bal, R)));
        zl.txtXjfk->selectAll();  // the cash handed over is typed straight in
    } else {
        zl.SelectFangshi(0);
        zl.OpFangshi[1]->setEnabled(false);
        zl.OpFangshi[2]->setEnabled(false);
        zl.txtXjfk->setText(num::fmt(R));
        zl.txtXjfk->selectAll();
    }
    modal::exec(&zl);
    if (!zl.IsOK) return std::nullopt;
    return num::leading(zl.txtCzkfk->text());
}

}  // namespace

sale::Order frmAECon::order(bool storedValue, double A) const {
    const Settings& st = settings();
    sale::Order o;
    o.storedValue = storedValue;
    o.walkIn = sale::isWalkIn(id_);
    o.A = A;
    o.R = Round2(A);
    o.lines = lines();
    o.stockCheck = !st.chKcweiling;
    o.cardEarns = sale::cardEarns(tp_, st.OpCzk);
    o.T = st.startjf();
    o.Y = num::leading(comYuanJf->currentText());
    o.schemes = st.XffxList;
    o.referrerRule = st.chMberjf;
    o.N = st.mberjfv();
    return o;
}

void frmAECon::cmdOK_Click() {
    if (txtYuan->text().isEmpty()) {
        prompt::warn(this, QStringLiteral("消费金额不能为空！"));
        txtYuan->setFocus();
        return;
    }
    db::Database& d = appdb::conn();
    const double A = num::leading(txtYuan->text());
    sale::Order o = order(tp_ != CardKind::Jfk, A);
    if (!sale::usableSale(A, o.lines)) {
        prompt::warn(this, QStringLiteral("金额或数量超出允许的数值，无法完成此次消费。"));
        return;
    }

    // What the questions are asked from: the card and the goods as they are now. The commit
    // reads them again inside its transaction and applies the answers to what it finds there.
    const auto m = memberstore::load(d, id_);
    if (m.failed()) {
        ShowDbError(this, m);
        return;
    }
    if (!m) {  // deleted meanwhile: nothing is sold
        prompt::warn(this, QStringLiteral("卡号不存在！"));
        return;
    }
    if (o.stockCheck && !o.lines.empty()) {
        const auto goods = salestore::goodsLookup(d, o.lines);
        if (goods.failed()) {
            ShowDbError(this, goods);
            return;
        }
        const QString shortage = sale::stockShortage(o.lines, *goods);
        if (!shortage.isEmpty()) {
            prompt::warn(this, shortage + sale::kStockRefusal);
            return;
        }
    }
    const double bal = m->bal.value_or(0);
    if (!settings().chZlck) {
        if (!sale::directPayment(o.storedValue, bal, o.R)) {
            if (!prompt::ask(this, sale::shortBalanceQuestion(bal, o.R), prompt::kTitle, true))
                return;
            o.cardPart = bal;  // the whole balance as shown, the rest in cash
        }
    } else {
        o.cardPart = payThroughZl(this, o.storedValue, bal, o.R);
        if (!o.cardPart) return;
    }

    salestore::Sale s;
    s.userid = id_;
    s.contp = tp_;
    s.ps = txtPs->text();
    s.now = clk::now();
    s.createtime = QDateTime(Dt->date(), s.now.time());
    s.admin = session().AdminName;
    s.print = chPrint->isChecked();
    s.order = std::move(o);
    const auto sold = salestore::commitSale(d, s);
    if (sold.failed()) {
        ShowDbError(this, sold);
        return;
    }
    switch (sold->outcome) {
        case salestore::Outcome::Done:
            break;
        case salestore::Outcome::Refused:
            prompt::warn(this, sold->plan.refusal);
            return;
        case salestore::Outcome::PointsOverflow:
            prompt::warn(this, QStringLiteral("积分超出允许的数值，无法完成此次消费。"));
            return;
        case salestore::Outcome::NoMember:
            prompt::warn(this, QStringLiteral("卡号不存在！"));
            return;
    }

    if (s.print) printReceipt(sold->plan.settled.P, sold->plan.settled.after);
    // The member list shows what the sale wrote, whether or not the member can be read again.
    Figures written{.scr = sold->plan.settled.after.scr};
    if (s.order.storedValue) written.bal = sold->plan.settled.after.bal;
    ShowChangedMember(this, figureCells(written));
    accept();
}
