/*
 * Lays out the form for one goods item, fills it, checks it and writes it through goodsstore.
 * SetMode must run before the dialog is shown: it loads the categories, fixes add or edit and, for
 * an edit, reads the item by the code in the catalogue's selected row. cmdAddEdit_Click checks the
 * boxes, writes the database, and only then updates the catalogue's list and closes. A refused or
 * failed step returns early and leaves the dialog open with what was typed, except when the edited
 * item no longer exists. heldKc_ and shownKc_ carry the stock from SetMode to the save.
 */
#include "settings/frmAESp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/keyfilter.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "settings/frmSp.h"
#include "settings/categorybox.h"
#include "settings/goodsrules.h"
#include "settings/goodsstore.h"

// sp_ stays null here, so SetMode can never set fromSp_, and the code that touches the catalogue
// is skipped.
frmAESp::frmAESp(QWidget* parent) : QDialog(parent) {
    build();
}

frmAESp::frmAESp(frmSp* sp) : QDialog(sp), sp_(sp) {
    build();
}

void frmAESp::build() {
    setObjectName(QStringLiteral("frmAESp"));
    setWindowTitle(QStringLiteral("添加/修改商品"));
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    comLb = new QComboBox(this);
    comLb->setObjectName(QStringLiteral("comLb"));
    txtName = box("txtName");
    txtDanwei = box("txtDanwei");
    // The unit and the lowest discount start with usable values, so an operator who adds an item
    // may leave both boxes alone. An edit overwrites them with the stored ones.
    txtDanwei->setText(QStringLiteral("件"));
    txtJhdj = box("txtJhdj");
    txtID = box("txtID");
    txtKc = box("txtKc");
    txtZdzk = box("txtZdzk");
    txtZdzk->setText(QStringLiteral("0"));
    txtXsdj = box("txtXsdj");
    for (QLineEdit* e : {txtKc, txtZdzk, txtJhdj, txtXsdj}) DecimalKeyFilter(e);

    auto* grid = new QGridLayout;
    // Each field takes three grid columns: label, box and unit. For c = 1 they are 3, 4 and 5, so
    // the widths set below for 1 and 4 are those of the boxes, and the one for 2 is the left
    // half's unit column.
    auto row = [&](int r, int c, const QString& label, QWidget* field, const QString& unit) {
        auto* l = new QLabel(label, this);
        l->setBuddy(field);
        grid->addWidget(l, r, c * 3);
        grid->addWidget(field, r, c * 3 + 1);
        if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, this), r, c * 3 + 2);
    };
    row(0, 0, QStringLiteral("所属类别："), comLb, {});
    row(1, 0, QStringLiteral("商品名称："), txtName, {});
    row(2, 0, QStringLiteral("商品单位："), txtDanwei, {});
    row(3, 0, QStringLiteral("进货单价："), txtJhdj, QStringLiteral("元"));
    row(0, 1, QStringLiteral("商品编号："), txtID, {});
    row(1, 1, QStringLiteral("商品数量："), txtKc, {});
    row(2, 1, QStringLiteral("最低打折："), txtZdzk, QStringLiteral("%"));
    row(3, 1, QStringLiteral("销售单价："), txtXsdj, QStringLiteral("元"));
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnMinimumWidth(4, 140);
    grid->setColumnMinimumWidth(1, 140);

    cmdCC = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCC->setObjectName(QStringLiteral("cmdCC"));
    cmdAddEdit = new QPushButton(QStringLiteral("添加/修改"), this);
    cmdAddEdit->setObjectName(QStringLiteral("cmdAddEdit"));
    // No default button: Enter in a box saves nothing.
    cmdCC->setAutoDefault(false);
    cmdAddEdit->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCC);
    buttons->addWidget(cmdAddEdit);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);
    // The window follows its layout's size hint and cannot be resized by hand.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The order in which the fields are listed, which crosses between the two columns.
    setTabOrder(comLb, txtName);
    setTabOrder(txtName, txtDanwei);
    setTabOrder(txtDanwei, txtID);
    setTabOrder(txtID, txtKc);
    setTabOrder(txtKc, txtZdzk);
    setTabOrder(txtZdzk, txtJhdj);
    setTabOrder(txtJhdj, txtXsdj);
    setTabOrder(txtXsdj, cmdCC);
    setTabOrder(cmdCC, cmdAddEdit);

    connect(cmdAddEdit, &QPushButton::clicked, this, &frmAESp::cmdAddEdit_Click);
    connect(cmdCC, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmAESp::SetMode(bool bAdd, bool bFromSp) {
    add_ = bAdd;
    // Both are needed: the caller's word and a catalogue to work on. An edit takes its item from
    // the catalogue's selection, hence the assertion below.
    fromSp_ = bFromSp && sp_;
    Q_ASSERT(bAdd || fromSp_);
    if (!fillCategoryBox(comLb, this)) return false;
    if (add_) {
        setWindowTitle(QStringLiteral("添加商品"));
        cmdAddEdit->setText(QStringLiteral("添加(&A)"));
        return true;
    }
    setWindowTitle(QStringLiteral("修改商品"));
    cmdAddEdit->setText(QStringLiteral("修改(&E)"));
    txtID->setText(sp_->lvSp->text(sp_->lvSp->selectedRow(), 0));
    // The code is the key by which the item is read and later updated, so an edit must not change
    // it.
    txtID->setEnabled(false);
    const auto g = goodsstore::goods(appdb::conn(), txtID->text());
    if (g.failed()) {
        ShowDbError(this, g);
        return false;
    }
    // The item has gone since the list was drawn. The dialog still opens with the code alone, and
    // the update on OK then answers NoGoods.
    if (!g) return true;
    // findData gives -1 when the box lacks the category. That clears the choice, and checkGoods is
    // then told on OK that no category is chosen.
    comLb->setCurrentIndex(comLb->findData(g->lb));
    txtName->setText(g->name);
    // The number is kept for the store to compare with, the text to tell whether the box was
    // changed. With "12" shown, typing 15 and then 12 again counts as untouched, while "12.0"
    // counts as typed.
    heldKc_ = g->kc;
    shownKc_ = num::fmt(g->kc);
    txtKc->setText(shownKc_);
    txtDanwei->setText(g->danwei);
    txtZdzk->setText(num::fmt(g->zdzk));
    txtJhdj->setText(num::fmt(g->jhdj));
    txtXsdj->setText(num::fmt(g->xsdj));
    return true;
}

// The boxes are checked as text before any of them is converted, so the conversions below work on
// values that checkGoods has let through.
void frmAESp::cmdAddEdit_Click() {
    if (const auto refusal =
            goods::checkGoods(comLb->currentIndex() >= 0, txtID->text(), txtName->text(),
                              txtKc->text(), txtZdzk->text(), txtJhdj->text(), txtXsdj->text())) {
        prompt::warn(this, refusal->text);
        return;
    }
    db::Database& d = appdb::conn();
    goodsstore::Goods g;
    g.id = txtID->text();
    g.name = txtName->text();
    g.danwei = txtDanwei->text();
    g.xsdj = num::leading(txtXsdj->text());
    g.jhdj = num::leading(txtJhdj->text());
    // add_ matters here because a new item's stock treats a typed sign differently from an edit.
    g.kc = goods::stockFromBox(txtKc->text(), add_);
    g.zdzk = num::leading(txtZdzk->text());
    g.lb = comLb->currentData().toString();
    // The catalogue's row names the category: read before anything is written.
    db::Read<QString> lbName;
    // The name is needed just for the list's last cell, so a sale that adds an item skips this
    // read.
    if (fromSp_) {
        lbName = sp_->GetLbName(g.lb);
        if (lbName.failed()) {
            ShowDbError(this, lbName);
            return;
        }
    }
    // An untouched stock box leaves the stock to what sells and arrives meanwhile.
    const bool kcTyped = add_ || txtKc->text() != shownKc_;
    if (add_) {
        // Codes differ only when they differ in more than letter case.
        const auto exists = goodsstore::goodsExists(d, g.id);
        if (exists.failed()) {
            ShowDbError(this, exists);
            return;
        }
        // The dialog stays open with the code selected, ready to be typed over.
        if (*exists) {
            prompt::warn(this, goods::kDuplicateGoods);
            txtID->selectAll();
            txtID->setFocus();
            return;
        }
        if (const db::Done w = goodsstore::insertGoods(d, g); !w) {
            ShowDbError(this, w);
            return;
        }
    } else {
        // A typed stock goes with the value read at opening, so that the store can answer Changed
        // if the row holds another by now. An untouched box passes nullopt, which asks for no such
        // comparison.
        const auto held = kcTyped ? std::optional(heldKc_) : std::nullopt;
        const auto updated = goodsstore::updateGoods(d, g, held);
        if (updated.failed()) {
            ShowDbError(this, updated);
            return;
        }
        switch (updated->outcome) {
            case goodsstore::Updated::Done:
                // Take the stock the store reports, not the one in the box. If the box was left at
                // 10 and 3 were sold meanwhile, the list should show 7.
                g.kc = updated->kc;
                break;
            case goodsstore::Updated::NoGoods:  // deleted meanwhile
                reject();
                return;
            case goodsstore::Updated::Changed:
                prompt::warn(this, goods::kStockChangedMeanwhile);
                return;
        }
    }
    if (fromSp_) {
        // As typed, unless the box held a sign that a new item's stock does not take, or the stock
        // was left to what the row holds.
        const QString kcCell =
            kcTyped && g.kc == num::leading(txtKc->text(), true) ? txtKc->text() : num::fmt(g.kc);
        // The order must match the columns of lvSp. Stock has to stay at index 5, since frmJth
        // writes its new stock into that column.
        const QStringList cells{g.id,
                                txtName->text(),
                                txtDanwei->text(),
                                txtXsdj->text(),
                                txtJhdj->text(),
                                kcCell,
                                goods::zdzkCell(txtZdzk->text()),
                                lbName.value_or(QString())};
        // A new item also passes its category code, as the cells hold just the name. An edit
        // writes to the selected row, so the selection must still be the one SetMode read.
        if (add_)
            sp_->ShowNewSp(cells, g.lb);
        else
            sp_->lvSp->setRowCells(sp_->lvSp->selectedRow(), cells);
    }
    accept();
}
