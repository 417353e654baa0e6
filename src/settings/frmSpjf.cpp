/*
 * Lists goods with their special points and lets the user set or clear the points of the selected
 * row. A filter choice or a search becomes a query, which ShowSpList reads and displays. Setting
 * goes through the frmZdjf dialog, and an empty answer there is passed on to the clearing handler.
 * After a successful write only the cell of that row is changed, so the list keeps its rows and
 * selection without another read.
 */
#include "settings/frmSpjf.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/controls.h"
#include "platform/modal.h"
#include "platform/numbers.h"
#include "platform/reportlist.h"
#include "settings/frmS.h"
#include "settings/frmZdjf.h"
#include "settings/categorybox.h"
#include "settings/goodsrules.h"

// Builds and connects the widgets. The goods list starts empty and is filled by the first filter
// choice or search, not by Form_Load.
frmSpjf::frmSpjf(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSpjf"));
    setWindowTitle(QStringLiteral("为特殊商品指定积分"));
    auto* lblLb = new QLabel(QStringLiteral("商品类别："), this);
    comLb = new QComboBox(this);
    comLb->setObjectName(QStringLiteral("comLb"));
    comLb->setMinimumContentsLength(12);
    comLb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lblLb->setBuddy(comLb);
    auto* lblIDName = new QLabel(QStringLiteral("商品编号或名称："), this);
    txtIDName = new QLineEdit(this);
    txtIDName->setObjectName(QStringLiteral("txtIDName"));
    lblIDName->setBuddy(txtIDName);
    cmdSearch = plainButton(this, "cmdSearch", QStringLiteral("查询(&S)"));
    cmdSearch->setDefault(true);
    auto* filter = new QHBoxLayout;
    filter->addWidget(lblLb);
    filter->addWidget(comLb);
    filter->addSpacing(12);
    filter->addWidget(lblIDName);
    filter->addWidget(txtIDName, 1);
    filter->addWidget(cmdSearch);

    lvSp = new ReportList(this);
    lvSp->setObjectName(QStringLiteral("lvSp"));
    lvSp->setColumns(
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("指定积分")},
        {100, 160, 120});
    picLoad = loadingPanel(this);
    picLoad->setObjectName(QStringLiteral("picLoad"));
    picLoad->hide();
    auto* listArea = new QGridLayout;
    listArea->addWidget(lvSp, 0, 0);
    listArea->addWidget(picLoad, 0, 0, Qt::AlignCenter);

    cmdZdjf = plainButton(this, "cmdZdjf", QStringLiteral("指定积分(&S)"));
    cmdQcjf = plainButton(this, "cmdQcjf", QStringLiteral("清除指定积分(&C)"));
    cmdClose = plainButton(this, "cmdClose", QStringLiteral("关闭(&X)"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdZdjf);
    buttons->addWidget(cmdQcjf);
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    auto* top = new QVBoxLayout(this);
    top->addLayout(filter);
    top->addLayout(listArea, 1);
    top->addLayout(buttons);
    resize(560, 420);

    comLb->addItem(QStringLiteral("全部商品"));
    // Adding an item to an empty box selects it. Clearing the selection keeps the box from naming
    // all goods while the list is still empty.
    comLb->setCurrentIndex(-1);

    connect(comLb, &QComboBox::activated, this, &frmSpjf::comLb_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmSpjf::cmdSearch_Click);
    connect(cmdZdjf, &QPushButton::clicked, this, &frmSpjf::cmdZdjf_Click);
    connect(lvSp, &ReportList::listDoubleClicked, this, &frmSpjf::cmdZdjf_Click);
    connect(cmdQcjf, &QPushButton::clicked, this, &frmSpjf::cmdQcjf_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the goods for `query` behind the loading panel. Both controls that can start a load are
// disabled meanwhile, and they are enabled again before an error is shown, so a failed read leaves
// an empty list but a working window.
void frmSpjf::ShowSpList(const goodsstore::GoodsQuery& query) {
    lvSp->clear();
    cmdSearch->setEnabled(false);
    comLb->setEnabled(false);
    picLoad->show();
    // Lets the panel paint before the read blocks the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const auto listed = goodsstore::goodsList(appdb::conn(), query);
    std::vector<QStringList> rows;
    if (!listed.failed())
        for (const goodsstore::ListedGoods& l : *listed)
            rows.push_back({l.goods.id, l.goods.name, goods::tsjfCell(l.goods.tsjf)});
    lvSp->setRows(std::move(rows));
    picLoad->hide();
    cmdSearch->setEnabled(true);
    comLb->setEnabled(true);
    if (listed.failed()) ShowDbError(this, listed);
}

bool frmSpjf::Form_Load() {
    return fillCategoryBox(comLb, this);
}

void frmSpjf::comLb_Click() {
    // Index 0 is the entry added in the constructor; the others carry their category id as item
    // data. With -1 nothing is loaded.
    const int i = comLb->currentIndex();
    if (i == 0)
        ShowSpList(goodsstore::GoodsQuery::all());
    else if (i > 0)
        ShowSpList(goodsstore::GoodsQuery::category(comLb->itemData(i).toString()));
}

void frmSpjf::cmdSearch_Click() {
    ShowSpList(goodsstore::GoodsQuery::search(txtIDName->text()));
}

// Asks for the points of the selected item, then stores them or clears them. It also runs on a
// double click in the list.
void frmSpjf::cmdZdjf_Click() {
    const int row = lvSp->selectedRow();
    if (row < 0) return;
    // The cell serves as the current value: a number is offered for editing, already selected so
    // that typing replaces it, while the marker text leaves the box empty.
    const QString cell = lvSp->text(row, 2);
    frmZdjf d(this);
    d.lblID->setText(QStringLiteral("商品编号：") + lvSp->text(row, 0));
    d.lblName->setText(QStringLiteral("商品名称：") + lvSp->text(row, 1));
    if (cell != goods::kNoSpecial) {
        d.txtJf->setText(cell);
        d.txtJf->selectAll();
    }
    modal::exec(&d);
    // Only an accepted OK sets this; closing the dialog in another way changes nothing.
    if (!d.IsOK) return;
    const QString typed = d.txtJf->text();
    // An empty box means no special points, which differs from 0: 0 is stored as a value of its
    // own.
    if (typed.isEmpty()) {
        cmdQcjf_Click();
        return;
    }
    // The dialog refused anything beyond the 32-bit column.
    const int points = *num::fit32(num::leadingWhole(typed));
    // The conversion above can be dereferenced without a test because the dialog's check ran the
    // same fit32 and leadingWhole on this text. Loosening that check would break this.
    const db::Done w = goodsstore::setSpecialPoints(appdb::conn(), lvSp->text(row, 0), points);
    if (!w) {
        ShowDbError(this, w);
        return;
    }
    lvSp->setText(row, 2, typed);
}

void frmSpjf::cmdQcjf_Click() {
    const int row = lvSp->selectedRow();
    if (row < 0) return;
    // -1 is the stored form of "no special points". tsjfCell turns a negative value into the same
    // marker that is written to the cell below, so a later reload shows no difference.
    if (const db::Done w = goodsstore::setSpecialPoints(appdb::conn(), lvSp->text(row, 0), -1);
        !w) {
        ShowDbError(this, w);
        return;
    }
    lvSp->setText(row, 2, goods::kNoSpecial);
}

void openSpecialPoints(QWidget* parent) {
    frmSpjf w(parent);
    // The window opens only when the category filter could be filled.
    if (w.Form_Load()) modal::exec(&w);
}
