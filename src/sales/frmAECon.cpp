/*
 * Runs the sale dialog up to the checkout: it shows the member, collects goods lines and keeps the
 * amount in step with them. The constructor builds the widgets and then loads the member's
 * discount into zk_, which prices the lines added later. A search adds a single match at once or
 * offers several in the pick panel; both ways end in AddSpToList. goods_ is the list that counts
 * and lvSp its display, so a change must reach both at the same index and then the total. The
 * checkout takes the goods through lines() and the amount from txtYuan.
 */
#include "sales/frmAECon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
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
#include "core/settings.h"
#include "core/shared.h"
#include "members/memberstore.h"
#include "members/receipt.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "platform/searchpick.h"
#include "sales/conreceipt.h"
#include "settings/frmAESp.h"
#include "settings/goodsrules.h"
#include "settings/goodsstore.h"

namespace {

constexpr int kSearchLimit = 50;
const QString kQtyTooLarge = QStringLiteral("数量超出允许的范围，请重新填写！");

QLineEdit* box(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}  // namespace

// The widgets must exist before Form_Load, which writes to the labels, the date and the amount
// box. A failed load still leaves a constructed dialog, so the caller has to look at Loaded.
frmAECon::frmAECon(QWidget* parent) : QDialog(parent) {
    build();
    Loaded = Form_Load();
}

void frmAECon::build() {
    setObjectName(QStringLiteral("frmAECon"));
    setWindowTitle(QStringLiteral("添加修改消费记录"));

    auto* info = new QGroupBox(QStringLiteral("会员信息"), this);
    lblID = namedLabel(info, "lblID", QStringLiteral("会员卡号："));
    lblName = namedLabel(info, "lblName", QStringLiteral("会员姓名："));
    lblLv = namedLabel(info, "lblLv", QStringLiteral("会员等级："));
    lblXfje = namedLabel(info, "lblXfje", QStringLiteral("累计消费金额："));
    lblJfye = namedLabel(info, "lblJfye", QStringLiteral("积分或余额："));
    lblZkCs = namedLabel(info, "lblZkCs", QStringLiteral("折扣或次数："));
    auto* infoGrid = new QGridLayout(info);
    infoGrid->addWidget(lblID, 0, 0);
    infoGrid->addWidget(lblName, 0, 1);
    infoGrid->addWidget(lblLv, 0, 2);
    infoGrid->addWidget(lblXfje, 1, 0);
    infoGrid->addWidget(lblJfye, 1, 1);
    infoGrid->addWidget(lblZkCs, 1, 2);
    for (int c = 0; c < 3; ++c) infoGrid->setColumnStretch(c, 1);

    const SearchControls search =
        searchControls(this, QStringLiteral("请输入商品编号或名称："), "txtIDName", "cmdAddSp",
                       QStringLiteral("增加(&A)"), [this] { cmdAddSp_Click(); });
    txtIDName = search.box;
    cmdAddSp = search.button;

    lvSp = new ReportList(this);
    lvSp->setObjectName(QStringLiteral("lvSp"));
    lvSp->setColumns(
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价（元）"),
         QStringLiteral("打折率"), QStringLiteral("数量"), QStringLiteral("折后单价（元）"),
         QStringLiteral("合计金额（元）")},
        {90, 150, 80, 70, 60, 100, 100});

    // The pick panel lies over the goods lines while a search result waits for a choice.
    pick_ = new PickPanel(
        this, txtIDName,
        {.headers = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                     QStringLiteral("库存"), QStringLiteral("单位"), QStringLiteral("最低打折")},
         .widths = {90, 160, 80, 70, 60, 80},
         .okCaption = QStringLiteral("确定(&O)"),
         .cancelCaption = QStringLiteral("取消(&C)"),
         .quantityName = "txtSelNum",
         .quantityCaption = QStringLiteral("购买数量：")});
    picSel = pick_->frame;
    lvSel = pick_->list;
    txtSelNum = pick_->quantity;
    cmdSelOK = pick_->ok;
    cmdSelCC = pick_->cancel;
    cmdNewSp = plainButton(picSel, "cmdNewSp", QStringLiteral("新增商品"));
    pick_->addToButtons(cmdNewSp);

    auto* linesArea = new QGridLayout;
    linesArea->addWidget(lvSp, 0, 0);
    linesArea->addWidget(picSel, 0, 0);

    cmdDelSp = plainButton(this, "cmdDelSp", QStringLiteral("删除选中"));
    Pic1 = new QWidget(this);
    Pic1->setObjectName(QStringLiteral("Pic1"));
    lblZj = namedLabel(Pic1, "lblZj", QStringLiteral("商品总计金额："));
    txtEditNum = box(Pic1, "txtEditNum", QStringLiteral("1"));
    txtEditNum->setMaximumWidth(80);
    cmdEditNum = plainButton(Pic1, "cmdEditNum", QStringLiteral("修改(&E)"));
    auto* pic1 = new QHBoxLayout(Pic1);
    pic1->setContentsMargins(0, 0, 0, 0);
    pic1->addWidget(lblZj, 1);
    pic1->addWidget(new QLabel(QStringLiteral("修改选中项目的购买数量："), Pic1));
    pic1->addWidget(txtEditNum);
    pic1->addWidget(cmdEditNum);
    // The total and the quantity editor need a line to work on: ReCountZj shows them, and deleting
    // the last line hides them again.
    Pic1->hide();
    auto* underLines = new QHBoxLayout;
    underLines->addWidget(cmdDelSp);
    underLines->addWidget(Pic1, 1);
    underLines->addStretch();

    txtYuan = box(this, "txtYuan", QStringLiteral("0"));
    comYuanJf = new QComboBox(this);
    comYuanJf->setObjectName(QStringLiteral("comYuanJf"));
    comYuanJf->setEditable(true);
    comYuanJf->setInsertPolicy(QComboBox::NoInsert);
    comYuanJf->setCompleter(nullptr);  // a typed rate stays as typed, never a listed one
    Dt = datePicker(this, "Dt");
    txtPs = box(this, "txtPs");
    chPrint = new QCheckBox(QStringLiteral("此次消费打印消费小票(&P)"), this);
    chPrint->setObjectName(QStringLiteral("chPrint"));
    QFont big = txtYuan->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    txtYuan->setFont(big);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("此次消费金额共计："), this), 0, 0);
    form->addWidget(txtYuan, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("元"), this), 0, 2);
    form->addWidget(new QLabel(QStringLiteral("每消费"), this), 0, 4);
    form->addWidget(comYuanJf, 0, 5);
    form->addWidget(new QLabel(QStringLiteral("元增加一积分"), this), 0, 6);
    form->addWidget(new QLabel(QStringLiteral("消费日期："), this), 1, 0);
    form->addWidget(Dt, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("备注："), this), 1, 4);
    form->addWidget(txtPs, 1, 5, 1, 2);
    form->setColumnMinimumWidth(3, 24);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(5, 1);

    // No default button: Enter in a box never charges.
    const DialogButtons buttons =
        okCancelRow(this, {.okCaption = QStringLiteral("确认收费(&O)"), .okIsDefault = false});
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;
    buttons.row->insertWidget(0, chPrint);

    auto* top = new QVBoxLayout(this);
    top->addWidget(info);
    top->addLayout(searchRow(search, true));
    top->addLayout(linesArea, 1);
    top->addLayout(underLines);
    top->addLayout(form);
    top->addLayout(buttons.row);
    resize(760, 560);

    for (QWidget* e : std::initializer_list<QWidget*>{txtSelNum, txtEditNum, txtYuan, comYuanJf})
        DecimalKeyFilter(e);

    connect(pick_, &PickPanel::chosen, this, &frmAECon::cmdSelOK_Click);
    connect(pick_, &PickPanel::cancelled, this, &frmAECon::cmdSelCC_Click);
    connect(cmdNewSp, &QPushButton::clicked, this, &frmAECon::cmdNewSp_Click);
    connect(cmdEditNum, &QPushButton::clicked, this, &frmAECon::cmdEditNum_Click);
    connect(cmdDelSp, &QPushButton::clicked, this, &frmAECon::cmdDelSp_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmAECon::cmdOK_Click);
}

// Returns false after showing a database error. The steps after the failed read have not run then:
// zk_ is still 1 and the rate box is empty.
bool frmAECon::Form_Load() {
    MainLink* link = mainLink();
    if (link) {
        id_ = link->NowMber();
        tp_ = link->NowMberTp();
        lblID->setText(link->PanelCaption(PanelLabel::ID));
        lblName->setText(link->PanelCaption(PanelLabel::Name));
        lblLv->setText(link->PanelCaption(PanelLabel::Lv));
        lblXfje->setText(link->PanelCaption(PanelLabel::Xfje));
    }
    Dt->setDate(clk::today());

    const Settings& s = settings();
    db::Database& d = appdb::conn();
    const auto m = memberstore::load(d, id_);
    if (m.failed()) {
        ShowDbError(parentWidget(), m);
        return false;
    }
    const auto print = receipt::printChoice(d, QStringLiteral("conprint"));
    if (print.failed()) {
        ShowDbError(parentWidget(), print);
        return false;
    }
    printChoice_ = *print;
    // A card that is not found is no failure here: facts stays empty, and GetMberZk gets the id
    // without card type or points.
    std::optional<sale::MemberFacts> facts;
    if (m) facts = sale::MemberFacts{m->tp, m->scr};
    const float f = sale::GetMberZk(id_, facts, s.OpCzk, s.lvMberlv);
    if (link && tp_ == CardKind::Jfk) {
        lblJfye->setText(link->PanelCaption(PanelLabel::Jf));
        lblZkCs->setText(sale::discountCaption(f));
    } else if (link) {
        lblJfye->setText(link->PanelCaption(PanelLabel::Ye));
        lblZkCs->setText(link->PanelCaption(PanelLabel::Xfcs));
    }
    // Set once per dialog, so a change to the member or the discount settings while it is open
    // does not reprice anything.
    zk_ = sale::saleFactor(f);

    // Without amount editing the amount is always the goods total.
    txtYuan->setReadOnly(!s.chXiugai);
    // The configured rate goes in first so that index 0 presets it; the entries of ListMore follow
    // as alternatives. The checkout reads the box's text, not its index, so a typed rate counts as
    // well.
    comYuanJf->addItem(s.txtYuan);
    for (double yuan : s.ListMore) comYuanJf->addItem(num::fmt(yuan));
    comYuanJf->setCurrentIndex(0);
    txtYuan->selectAll();
    return true;
}

// The flag picks only the title. The print box is set in both cases, and a caller that skips this
// call leaves it unticked whatever choice was stored.
void frmAECon::SetMode(bool add) {
    setWindowTitle(add ? QStringLiteral("新增消费") : QStringLiteral("修改消费"));
    chPrint->setChecked(printChoice_);
}

// Reads the goods afresh by id, prices them with zk_ and appends a line. The same goods added
// twice make two lines, since nothing looks for an existing one. Goods deleted since the search
// are skipped without a message.
void frmAECon::AddSpToList(const QString& id, double qty) {
    const auto g = goodsstore::goods(appdb::conn(), id);
    if (g.failed()) {
        ShowDbError(this, g);
        return;
    }
    if (!g) return;
    const sale::PricedLine p = sale::priceLine(zk_, g->xsdj, g->zdzk, qty);
    // Both are tested because a quantity that fits can still give a total that does not. The test
    // comes before goods_ changes, so a refusal leaves the list and the amount as they were.
    if (!num::usable(qty) || !num::usable(p.total)) {
        prompt::warn(this, kQtyTooLarge);
        return;
    }
    goods_.push_back({{g->id, p.unit, qty, p.total}, g->name, g->xsdj, p.z, num::fmt(qty)});
    // goods_ and lvSp grow together; edit and delete use the selected row directly as an index
    // into goods_.
    const int row = lvSp->addRow(cells(goods_.back()));
    lvSp->selectRow(row);
    lvSp->scrollTo(lvSp->model()->index(row, 0));
    ReCountZj();
}

// The order must follow the column headings given to lvSp in build. The quantity goes in as the
// stored text, not as a reformatted number.
QStringList frmAECon::cells(const GoodsLine& g) {
    return {g.line.id,
            g.name,
            num::fmt(g.xsdj),
            sale::rateCell(g.z),
            g.qty,
            num::fmt(g.line.unit),
            num::fmt(g.line.total)};
}

// Works from the stored line totals and also overwrites txtYuan, so an amount typed by hand is
// lost when a line is added, changed or deleted.
void frmAECon::ReCountZj() {
    std::vector<double> totals;
    for (const GoodsLine& g : goods_) totals.push_back(g.line.total);
    const double t = sale::goodsTotal(totals);
    Pic1->show();
    lblZj->setText(QStringLiteral("商品总计金额：%1元").arg(num::fmt(t)));
    txtYuan->setText(num::fmt(t));
}

// One match is added at once with quantity 1. Several matches leave at the inner return, so the
// focus calls at the end do not pull the cursor back to the search box while the panel waits.
void frmAECon::cmdAddSp_Click() {
    const auto read = goodsstore::findGoods(appdb::conn(), txtIDName->text(), kSearchLimit);
    if (read.failed()) {
        ShowDbError(this, read);
        return;
    }
    const std::vector<goodsstore::Goods>& found = *read;
    std::vector<QStringList> rows;
    for (const goodsstore::Goods& g : found)
        rows.push_back({g.id, g.name, num::fmt(g.xsdj) + QStringLiteral("元"), num::fmt(g.kc),
                        g.danwei, goods::zdzkCell(g.zdzk)});
    pick_->offer(std::move(rows));
    if (found.size() == 1)
        AddSpToList(found.front().id, 1);
    else if (found.size() > 1)
        return;
    else
        prompt::warn(this, QStringLiteral("商品不存在！"));
    txtIDName->selectAll();
    txtIDName->setFocus();
}

// With no row selected the panel just closes and nothing is added. Column 0 is the goods id, as
// cmdAddSp_Click fills it. The quantity goes back to 1 for the next pick in either case.
void frmAECon::cmdSelOK_Click() {
    if (lvSel->rowCount() > 0) {
        const int row = lvSel->selectedRow();
        if (row >= 0) AddSpToList(lvSel->text(row, 0), num::leading(txtSelNum->text()));
        picSel->hide();
        txtIDName->selectAll();
        txtIDName->setFocus();
    }
    txtSelNum->setText(QStringLiteral("1"));
}

void frmAECon::cmdSelCC_Click() {
    picSel->hide();
    txtSelNum->setText(QStringLiteral("1"));
}

// The text is checked before the selection: an empty or zero quantity is reported even when no
// line is selected, while a good quantity without a selection changes nothing and stays in the
// box.
void frmAECon::cmdEditNum_Click() {
    if (txtEditNum->text().isEmpty()) {
        prompt::warn(this, QStringLiteral("请输入要修改的数量！"));
        txtEditNum->setFocus();
        return;
    }
    const double qty = num::leading(txtEditNum->text());
    if (qty == 0) {
        prompt::warn(this, QStringLiteral("数量不能为0！"));
        txtEditNum->selectAll();
        txtEditNum->setFocus();
        return;
    }
    const int row = lvSp->selectedRow();
    if (row < 0) return;
    GoodsLine& g = goods_[row];
    // Uses the unit price stored when the line was added, so a list price changed since then does
    // not come in through an edit.
    const double total = sale::lineTotal(g.line.unit, qty);
    if (!num::usable(qty) || !num::usable(total)) {
        prompt::warn(this, kQtyTooLarge);
        txtEditNum->selectAll();
        txtEditNum->setFocus();
        return;
    }
    // Number and text are kept side by side: typing 2.50 stores 2.5 for the calculation and 2.50
    // for the list, the delete question and the receipt.
    g.line.qty = qty;
    g.line.total = total;
    g.qty = txtEditNum->text();
    lvSp->setRowCells(row, cells(g));
    ReCountZj();
    txtEditNum->setText(QStringLiteral("1"));
}

void frmAECon::cmdDelSp_Click() {
    const int row = lvSp->selectedRow();
    if (goods_.empty() || row < 0) return;
    const GoodsLine& g = goods_[row];
    // The three-argument arg fills the markers in one pass, so a goods name that itself contains
    // %1 stays as it is. The question is also put together before the erase because g refers into
    // goods_ and is invalid afterwards.
    const QString q =
        QStringLiteral("确实要删除数量为%1的[%2|%3]吗？").arg(g.qty, g.line.id, g.name);
    if (!prompt::ask(this, q, QStringLiteral("删除确认"), true)) return;
    goods_.erase(goods_.begin() + row);
    lvSp->removeRow(row);
    // The empty list is handled apart because ReCountZj would show Pic1 again. The amount returns
    // to the 0 it had when the dialog was built.
    if (goods_.empty()) {
        lblZj->setText(QStringLiteral("商品总计金额："));
        Pic1->hide();
        txtYuan->setText(QStringLiteral("0"));
    } else {
        ReCountZj();
    }
}

// Needs the Goods right. Once the goods dialog closes, saved or not, the search runs again with
// the text still in the box, so a new item that is the only match lands in the sale straight away.
void frmAECon::cmdNewSp_Click() {
    if (!HasPer(Right::Goods)) {
        NoPer(this);
        return;
    }
    frmAESp dlg(this);
    if (!dlg.SetMode(true, false)) return;
    modal::exec(&dlg);
    cmdAddSp_Click();
}

std::vector<sale::Line> frmAECon::lines() const {
    std::vector<sale::Line> out;
    for (const GoodsLine& g : goods_) out.push_back(g.line);
    return out;
}

// Called by the checkout after the sale is written. P and after are the settled figures of that
// sale, while goods and amount come from the dialog, which must still hold the sold lines.
void frmAECon::printReceipt(qint64 P, const sale::MemberMoney& after) {
    sale::ReceiptFacts f;
    f.pointsCard = tp_ == CardKind::Jfk;
    f.P = P;
    f.scr = after.scr;
    f.bal = after.bal;
    for (const GoodsLine& g : goods_)
        f.goods.push_back({g.name, num::fmt(g.line.unit), g.qty, num::fmt(g.line.total)});
    // The box's text, not the goods total: with amount editing on, the two can differ.
    f.amount = txtYuan->text();
    f.at = QDateTime(Dt->date(), clk::now().time());
    receipt::print(receipt::lines(settings().txtShopName, QStringLiteral("会员卡号：") + id_,
                                  lblName->text(), sale::receiptBody(f)));
}
