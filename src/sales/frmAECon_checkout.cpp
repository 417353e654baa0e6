// The checkout of the sale dialog: checks, points, payment, cashback, and the one write of the
// sale; then the receipt and the main window's refresh.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <map>
#include <memory>

#include "core/appdb.h"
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
#include "settings/dberror.h"
#include "settings/goodsstore.h"

namespace {

// The goods rows of the sale's lines, read once for the stock check and the special points.
sale::GoodsLookup lookupOf(const std::vector<sale::Line>& lines) {
    QStringList ids;
    for (const sale::Line& l : lines)
        if (!ids.contains(l.id, Qt::CaseInsensitive)) ids << l.id;
    auto rows = std::make_shared<std::map<QString, sale::GoodsFacts>>();
    for (const goodsstore::Goods& g : goodsstore::goodsOf(appdb::conn(), ids))
        (*rows)[g.id.toLower()] = {g.name, g.kc, g.tsjf};
    return [rows](const QString& id) -> std::optional<sale::GoodsFacts> {
        const auto it = rows->find(id.toLower());
        if (it == rows->end()) return std::nullopt;
        return it->second;
    };
}

// Payment through the payment and change dialog, preset by card kind; nothing when it was
// closed without OK.
std::optional<sale::Payment> payThroughZl(QWidget* parent, bool storedValue, double bal, double R) {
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
        zl.txtXjfk->setText(num::fmt(R - bal));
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
    return sale::cardPart(bal, num::leading(zl.txtCzkfk->text()));
}

}  // namespace

void frmAECon::cmdOK_Click() {
    if (txtYuan->text().isEmpty()) {
        prompt::warn(this, QStringLiteral("消费金额不能为空！"));
        txtYuan->setFocus();
        return;
    }
    const Settings& st = settings();
    db::Database& d = appdb::conn();
    const bool storedValue = tp_ != 0;
    const bool walkIn = sale::isWalkIn(id_);

    const auto m = memberstore::load(d, id_);
    if (m.failed()) {
        ShowDbError(this);
        return;
    }
    if (!m) {  // deleted meanwhile: nothing is sold
        prompt::warn(this, QStringLiteral("卡号不存在！"));
        return;
    }
    const sale::MemberMoney before{m->scr, m->bal.value_or(0), m->yushu};
    const std::vector<sale::Line> sold = lines();
    const sale::GoodsLookup goods = lookupOf(sold);
    const double A = num::leading(txtYuan->text());
    if (!sale::usableSale(A, sold)) {
        prompt::warn(this, QStringLiteral("金额或数量超出允许的数值，无法完成此次消费。"));
        return;
    }

    if (!st.chKcweiling && !sold.empty()) {
        const QString shortage = sale::stockShortage(sold, goods);
        if (!shortage.isEmpty()) {
            prompt::warn(this, shortage + QStringLiteral("根据系统设置库存不足无法进行消费。"));
            return;
        }
    }

    sale::PointsInput in;
    in.cardEarns = sale::cardEarns(tp_, st.OpCzk);
    in.autoup = m->autoup;
    in.allcon = m->allcon;
    in.A = A;
    in.T = st.startjf();
    in.Y = num::leading(comYuanJf->currentText());
    const qint64 points = sale::salePoints(in, sold, goods);

    const double R = Round2(A);
    std::optional<sale::Payment> pay;
    if (!st.chZlck) {
        pay = sale::directPayment(storedValue, before.bal, R);
        if (!pay) {
            if (!prompt::ask(this, sale::shortBalanceQuestion(before.bal, R), prompt::kTitle, true))
                return;
            pay = sale::wholeBalance(before.bal);
        }
    } else {
        pay = payThroughZl(this, storedValue, before.bal, R);
        if (!pay) return;
    }

    const sale::Settled settled = sale::settle(
        before, points, *pay, walkIn,
        sale::cashbackScheme(storedValue, m->fangshi.value_or(QString()), st.XffxList), A, R);

    salestore::Sale s;
    s.userid = id_;
    s.contp = tp_;
    s.xiaofei = R;
    s.conscr = settled.P;
    s.czkzf = pay->fromCard;
    s.ps = txtPs->text();
    s.now = clk::now();
    s.createtime = QDateTime(Dt->date(), s.now.time());
    s.admin = session().AdminName;
    s.lines = sold;
    s.member = settled.after;
    s.referrer = m->jieshaoren;
    s.referrerGain = sale::referrerPoints(st.chMberjf, s.referrer, st.mberjfv(), settled.P);
    s.print = chPrint->isChecked();
    qint64 conid = 0;
    QString error;
    switch (salestore::commitSale(d, s, &conid, &error)) {
        case salestore::Outcome::Done:
            break;
        case salestore::Outcome::PointsOverflow:
            prompt::warn(this, QStringLiteral("积分超出允许的数值，无法完成此次消费。"));
            return;
        case salestore::Outcome::NoMember:
            prompt::warn(this, QStringLiteral("卡号不存在！"));
            return;
        case salestore::Outcome::Failed:
            prompt::error(this, error, QStringLiteral("错误提示"));
            return;
    }

    if (s.print) printReceipt(settled.P, settled.after);
    if (MainLink* link = mainLink()) link->ReNowMber();
    accept();
}
