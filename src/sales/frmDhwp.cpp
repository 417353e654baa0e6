/*
 * Runs the exchange dialog: it finds gifts, gathers lines with quantities and commits them as one
 * exchange. A search fills the pick panel, cmdSelOK_Click lets exchange::pick merge the choice
 * into lines_, and lvSp shows lines_ row for row, so both must change at the same index. Nothing
 * is written to the database before cmdOK_Click, which hands lines_ to commitExchange and then
 * passes the written stock to the settings and the written points to the member display.
 */
#include "sales/frmDhwp.h"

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
#include "core/session.h"
#include "core/settings.h"
#include "members/member.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "platform/searchpick.h"
#include "sales/exchangestore.h"

namespace {

// Columns of the gift lines and of the pick list.
enum { kId, kName, kNdscr, kQty, kPoints };
// The order must match both the panel's headings in build and the rows made in cmdAdd_Click;
// cmdSelOK_Click reads the cells back by these numbers.
enum { kSelId, kSelName, kSelKc, kSelNdscr };

QStringList cells(const exchange::Line& l) {
    return {l.id, l.name, QString::number(l.ndscr), QString::number(l.qty),
            QString::number(l.points())};
}

}  // namespace

// build comes first because the labels filled here are created there. Without a main window link,
// id_ stays empty.
frmDhwp::frmDhwp(QWidget* parent) : QDialog(parent) {
    build();
    if (MainLink* link = mainLink()) {
        id_ = link->NowMber();
        lblID->setText(link->PanelCaption(PanelLabel::ID));
        lblName->setText(link->PanelCaption(PanelLabel::Name));
        lblJf->setText(link->PanelCaption(PanelLabel::Jf));
    }
}

void frmDhwp::build() {
    setObjectName(QStringLiteral("frmDhwp"));
    setWindowTitle(QStringLiteral("兑换商品"));

    auto* info = new QGroupBox(QStringLiteral("会员信息"), this);
    lblID = namedLabel(info, "lblID", QStringLiteral("会员卡号："));
    lblName = namedLabel(info, "lblName", QStringLiteral("会员姓名："));
    lblJf = namedLabel(info, "lblJf", QStringLiteral("会员积分："));
    auto* infoRow = new QHBoxLayout(info);
    for (QLabel* l : {lblID, lblName, lblJf}) infoRow->addWidget(l, 1);

    const SearchControls search =
        searchControls(this, QStringLiteral("兑换商品的编号或名称："), "txtIDName", "cmdAdd",
                       QStringLiteral("增加(&A)"), [this] { cmdAdd_Click(); });
    txtIDName = search.box;
    cmdAdd = search.button;

    lvSp = new ReportList(this);
    lvSp->setObjectName(QStringLiteral("lvSp"));
    lvSp->setColumns(
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单件积分"),
         QStringLiteral("兑换数量"), QStringLiteral("所需积分")},
        {100, 180, 90, 90, 100});

    // The pick panel lies over the gift lines while a search result waits for a choice.
    pick_ = new PickPanel(this, txtIDName,
                          {.headers = {QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                       QStringLiteral("库存"), QStringLiteral("所需积分")},
                           .widths = {100, 180, 80, 90},
                           .quantityName = "txtNum",
                           .quantityCaption = QStringLiteral("数量：")});
    picSel = pick_->frame;
    lvSel = pick_->list;
    txtNum = pick_->quantity;
    txtNum->setMaximumWidth(100);
    cmdSelOK = pick_->ok;
    cmdSelCC = pick_->cancel;

    auto* linesArea = new QGridLayout;
    linesArea->addWidget(lvSp, 0, 0);
    linesArea->addWidget(picSel, 0, 0);

    cmdDel = plainButton(this, "cmdDel", QStringLiteral("删除选中(&D)"));
    lblZj = namedLabel(this, "lblZj", exchange::totalCaption(0));
    auto* underLines = new QHBoxLayout;
    underLines->addWidget(cmdDel);
    underLines->addStretch();
    underLines->addWidget(lblZj);

    const DialogButtons buttons = okCancelRow(this, {.okIsDefault = false});
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;

    auto* top = new QVBoxLayout(this);
    top->addWidget(info);
    top->addLayout(searchRow(search, true));
    top->addLayout(linesArea, 1);
    top->addLayout(underLines);
    top->addLayout(buttons.row);
    resize(620, 460);

    DigitKeyFilter(txtNum);
    connect(pick_, &PickPanel::chosen, this, &frmDhwp::cmdSelOK_Click);
    connect(pick_, &PickPanel::cancelled, this, &frmDhwp::cmdSelCC_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmDhwp::cmdDel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmDhwp::cmdOK_Click);
}

void frmDhwp::focusSearch() {
    txtIDName->selectAll();
    txtIDName->setFocus();
}

// Counts from lines_, not from the cells shown, so it has to be called after lines_ has changed.
void frmDhwp::ReCountJf() {
    lblZj->setText(exchange::totalCaption(exchange::total(lines_)));
}

void frmDhwp::cmdAdd_Click() {
    const auto read = exchangestore::findGifts(appdb::conn(), txtIDName->text());
    if (read.failed()) {
        ShowDbError(this, read);
        return;
    }
    const std::vector<Gift>& found = *read;
    std::vector<QStringList> rows;
    for (const Gift& g : found)
        rows.push_back({g.id, g.gdname, QString::number(g.kc), QString::number(g.ndscr)});
    // Even a single match waits for its quantity.
    if (pick_->offer(std::move(rows), 1) == 0) {
        prompt::warn(this, QStringLiteral("商品不存在！"));
        focusSearch();
    }
}

void frmDhwp::cmdSelOK_Click() {
    const int sel = lvSel->selectedRow();
    if (sel < 0) return;
    // The gift is rebuilt from the panel's cells, so the points cell must stay a bare number: 500
    // is written as "500" and read back as 500, whereas a unit added to the text would make
    // toLongLong give 0.
    const exchange::Picked p =
        exchange::pick(lines_, lvSel->text(sel, kSelId), lvSel->text(sel, kSelName),
                       lvSel->text(sel, kSelNdscr).toLongLong(), txtNum->text());
    // The panel stays open on a refusal, so the quantity can be corrected without searching again.
    if (p.row < 0) {
        prompt::warn(this, p.refusal);
        txtNum->selectAll();
        txtNum->setFocus();
        return;
    }
    // lines_ already holds the change, lvSp does not yet. With two rows shown, a merge gives row 0
    // or 1 and rewrites that row; a new line gives row 2, equal to the row count, and is added.
    if (p.row < lvSp->rowCount())
        lvSp->setRowCells(p.row, cells(lines_[p.row]));
    else
        lvSp->addRow(cells(lines_[p.row]));
    lvSp->selectRow(p.row);
    lvSp->scrollTo(lvSp->model()->index(p.row, 0));
    ReCountJf();
    picSel->hide();
    focusSearch();
}

void frmDhwp::cmdSelCC_Click() {
    picSel->hide();
}

// Deletes without asking. The same index leaves lines_ and lvSp, which keeps later row numbers
// valid for both.
void frmDhwp::cmdDel_Click() {
    const int row = lvSp->selectedRow();
    if (row < 0) return;
    lines_.erase(lines_.begin() + row);
    lvSp->removeRowSelectingNext(row);
    ReCountJf();
}

// A failed or refused exchange returns with the dialog open and lines_ intact, so the operator can
// change the lines and confirm again; only Done goes on to accept.
void frmDhwp::cmdOK_Click() {
    if (lines_.empty()) {
        prompt::warn(this, QStringLiteral("请添加要兑换的商品！"));
        focusSearch();
        return;
    }
    // Takes a copy of lines_ and one time for the records of the whole exchange. Points and stock
    // are not passed, because commitExchange reads them itself and the figure in lblJf may be out
    // of date by now.
    exchangestore::Exchange x{id_, lines_, session().AdminName, clk::now()};
    const auto done = exchangestore::commitExchange(appdb::conn(), x);
    if (done.failed()) {
        ShowDbError(this, done);
        return;
    }
    switch (done->outcome) {
        case exchangestore::Outcome::Done:
            break;
        case exchangestore::Outcome::Refused:
            prompt::warn(this, done->refusal);
            return;
        case exchangestore::Outcome::NoMember:
            prompt::warn(this, QStringLiteral("卡号不存在！"));
            return;
    }
    // The gift list of the settings follows the stock, so saving the settings keeps it.
    for (const exchange::StockAfter& s : done->plan.stock)
        settingsHolder().setGiftStock(s.id, s.kc);
    // The plan carries the points as written, so the new figure is taken from it rather than
    // worked out from the label.
    accept();
    ShowChangedMember(this, figureCells({.scr = done->plan.scr}));
}
