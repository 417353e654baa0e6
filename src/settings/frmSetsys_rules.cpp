// The settings window's rule lists: levels, recharge intervals, gifts, stored-value and count-card
// schemes and candidate amounts per point. Every change goes into the work copy and its list row
// together (a row shows its boxes as typed until saved); nothing reaches the database before OK.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/modal.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "settings/frmAECzfa.h"
#include "settings/frmAEJck.h"
#include "settings/frmAddEditLv.h"
#include "settings/frmAddEditRe.h"
#include "settings/frmAddEditSp.h"
#include "settings/frmMore.h"
#include "settings/frmSetsys.h"
#include "settings/schemestore.h"

namespace {

const QString kDeleteTitle = QStringLiteral("删除确认");
// Must match the kind text in column 1 of lvCzfa. cmdEditCzfa_Click compares the two, and a row
// whose text differs is opened as a recharge scheme.
const QString kXfs = QStringLiteral("消费返现");

// A row as its dialog's boxes were typed.
QStringList levelCells(const frmAddEditLv& d) {
    // The cells follow the column order set in BuildLevelTab. The "%" is added for display and
    // percent() takes it off when the row is edited, so a typed 85 is shown as "85%" and comes
    // back as 85.
    return {d.txtLvName->text(), d.txtScrUp->text(), d.txtScrDown->text(),
            d.txtZk->text() + QLatin1Char('%')};
}
QStringList intervalCells(const frmAddEditRe& d) {
    return {d.txtRecUp->text(), d.txtRecDown->text(), d.txtFx->text() + QLatin1Char('%')};
}
QStringList giftCells(const frmAddEditSp& d) {
    // Column 0 is the number that cmdDlsp_Click quotes in its question and column 3 is the stock,
    // as laid out in BuildGiftTab.
    return {d.txtID->text(), d.txtSpmc->text(), d.txtSxjf->text(), d.txtKc->text()};
}

// The row an edit or delete acts on, or -1. An empty list is refused with `empty`.
int targetRow(frmSetsys* w, const ReportList* list, const QString& empty) {
    if (list->rowCount() == 0) {
        prompt::warn(w, empty);
        return -1;
    }
    // With rows but none selected this gives -1 without a message, and the callers then simply
    // return.
    return list->selectedRow();
}

// A cell that ends with "%", without it.
QString percent(const ReportList* list, int row, int col) {
    // Cuts the last character whatever it is, so it suits the rate columns, which levelCells and
    // intervalCells end with "%": "90%" gives "90". The cell must not be empty, because chopped()
    // may not remove more than there is.
    return list->text(row, col).chopped(1);
}

template <typename T>
void eraseAt(std::vector<T>& v, int row) {
    // The row must be a valid index of this vector, as erase() outside it is undefined. For the
    // stored-value list that means an index already reduced by the caller, not the list row
    // itself.
    v.erase(v.begin() + row);
}

}  // namespace

// Needs the buttons and lists that the tab builders create, since those pointers have no value
// before. Run it once: a second run would connect the handlers twice, and one click would open two
// dialogs in turn.
void frmSetsys::ConnectRuleButtons() {
    connect(cmdAddMore, &QPushButton::clicked, this, &frmSetsys::cmdAddMore_Click);
    connect(cmdDelje, &QPushButton::clicked, this, &frmSetsys::cmdDelje_Click);
    connect(cmdAddNewLv, &QPushButton::clicked, this, &frmSetsys::cmdAddNewLv_Click);
    connect(cmdEditLv, &QPushButton::clicked, this, &frmSetsys::cmdEditLv_Click);
    connect(cmdDelLv, &QPushButton::clicked, this, &frmSetsys::cmdDelLv_Click);
    connect(cmdAddRec, &QPushButton::clicked, this, &frmSetsys::cmdAddRec_Click);
    connect(cmdEditRec, &QPushButton::clicked, this, &frmSetsys::cmdEditRec_Click);
    connect(cmdDelRec, &QPushButton::clicked, this, &frmSetsys::cmdDelRec_Click);
    connect(cmdAddSp, &QPushButton::clicked, this, &frmSetsys::cmdAddSp_Click);
    connect(cmdEditSp, &QPushButton::clicked, this, &frmSetsys::cmdEditSp_Click);
    connect(cmdDlsp, &QPushButton::clicked, this, &frmSetsys::cmdDlsp_Click);
    connect(cmdDelallsp, &QPushButton::clicked, this, &frmSetsys::cmdDelallsp_Click);
    connect(cmdAddCzfa, &QPushButton::clicked, this, &frmSetsys::cmdAddCzfa_Click);
    connect(cmdEditCzfa, &QPushButton::clicked, this, &frmSetsys::cmdEditCzfa_Click);
    connect(cmdDelCzfa, &QPushButton::clicked, this, &frmSetsys::cmdDelCzfa_Click);
    connect(cmdAddJck, &QPushButton::clicked, this, &frmSetsys::cmdAddJck_Click);
    connect(cmdEditJck, &QPushButton::clicked, this, &frmSetsys::cmdEditJck_Click);
    connect(cmdDelJck, &QPushButton::clicked, this, &frmSetsys::cmdDelJck_Click);
    // These three edit on a double click anywhere in their list (an empty one says so); the
    // scheme lists only on a row.
    connect(lvMberlv, &ReportList::listDoubleClicked, this, &frmSetsys::cmdEditLv_Click);
    connect(lvRec, &ReportList::listDoubleClicked, this, &frmSetsys::cmdEditRec_Click);
    connect(lvSp, &ReportList::listDoubleClicked, this, &frmSetsys::cmdEditSp_Click);
    connect(lvCzfa, &ReportList::rowDoubleClicked, this, &frmSetsys::cmdEditCzfa_Click);
    connect(lvJck, &ReportList::rowDoubleClicked, this, &frmSetsys::cmdEditJck_Click);
}

// Candidate amounts per point.

void frmSetsys::cmdAddMore_Click() {
    // No result is read back here, unlike the level, interval and gift dialogs. What the dialog
    // adds has to be in the work copy and the list before exec returns.
    frmMore dlg(this);
    modal::exec(&dlg);
}

void frmSetsys::cmdDelje_Click() {
    const QList<QListWidgetItem*> selected = ListMore->selectedItems();
    if (selected.isEmpty()) return;
    const int row = ListMore->row(selected.first());
    // The list position doubles as the vector index. It is read before either side changes,
    // because an item that has been taken out no longer has a row.
    eraseAt(work.ListMore, row);
    // takeItem hands the item over to the caller, so it has to be deleted here or it would leak.
    delete ListMore->takeItem(row);  // the others keep their text as typed
}

// Member levels.

void frmSetsys::cmdAddNewLv_Click() {
    frmAddEditLv dlg(this, true);
    modal::exec(&dlg);
    // The answer comes through this window's IsOK, not through the return value of exec. The
    // dialog object still exists after closing, so its boxes can be read below.
    if (IsOK) {
        work.lvMberlv.push_back(dlg.level());
        PutTypedRow(lvMberlv, -1, levelCells(dlg));
    }
    // The flag belongs to the window and is shared by three kinds of dialog. Left true, it could
    // make a later cancelled dialog count as confirmed.
    IsOK = false;
}

void frmSetsys::cmdEditLv_Click() {
    const int row = targetRow(this, lvMberlv, QStringLiteral("您还没有添加任何等级项。"));
    if (row < 0) return;
    // The built-in walk-in level is recognised by its name in the list and refused before a dialog
    // is opened.
    if (lvMberlv->text(row, 0) == kWalkInLevel) {
        prompt::warn(this, QStringLiteral(" “无卡用户”为系统内置方案，不可修改！"));
        return;
    }
    frmAddEditLv dlg(this, false);
    // The boxes start from the row's text and not from the work copy, so a "007" typed earlier
    // comes back as "007".
    dlg.txtLvName->setText(lvMberlv->text(row, 0));
    dlg.txtScrUp->setText(lvMberlv->text(row, 1));
    dlg.txtScrDown->setText(lvMberlv->text(row, 2));
    dlg.txtZk->setText(percent(lvMberlv, row, 3));
    modal::exec(&dlg);
    if (IsOK) {
        // The name stays, and so does the row's place.
        const MemberLevel edited = dlg.level();
        // The row is also the index here, because an add goes to the end of both the vector and
        // the list, and a delete takes the same row from both.
        MemberLevel& lv = work.lvMberlv[row];
        lv.lower = edited.lower;
        lv.upper = edited.upper;
        lv.zkl = edited.zkl;
        PutTypedRow(lvMberlv, row, levelCells(dlg));
    }
    IsOK = false;
}

void frmSetsys::cmdDelLv_Click() {
    const int row = targetRow(this, lvMberlv, QStringLiteral("您还没有添加任何等级项。"));
    if (row < 0) return;
    const QString name = lvMberlv->text(row, 0);
    if (name == kWalkInLevel) {
        prompt::warn(this, QStringLiteral(" “无卡用户”为系统内置方案，不可删除！"));
        return;
    }
    if (!prompt::ask(this, QStringLiteral("您确实要删除[%1]等级项吗？").arg(name), kDeleteTitle,
                     false))
        return;
    eraseAt(work.lvMberlv, row);
    // Taking out the one row, instead of refilling the list from the work copy, leaves the other
    // rows with their text as typed.
    lvMberlv->removeRowSelectingNext(row);
}

// Recharge intervals.

void frmSetsys::cmdAddRec_Click() {
    frmAddEditRe dlg(this, true);
    modal::exec(&dlg);
    if (IsOK) {
        work.lvRec.push_back(dlg.interval());
        PutTypedRow(lvRec, -1, intervalCells(dlg));
    }
    IsOK = false;
}

void frmSetsys::cmdEditRec_Click() {
    const int row = targetRow(this, lvRec, QStringLiteral("您还没有添加任何充值规则。"));
    if (row < 0) return;
    frmAddEditRe dlg(this, false);
    dlg.txtRecUp->setText(lvRec->text(row, 0));
    dlg.txtRecDown->setText(lvRec->text(row, 1));
    dlg.txtFx->setText(percent(lvRec, row, 2));
    modal::exec(&dlg);
    if (IsOK) {
        // The whole interval is replaced, since it has no name that must stay as a level has.
        work.lvRec[row] = dlg.interval();
        PutTypedRow(lvRec, row, intervalCells(dlg));
    }
    IsOK = false;
}

void frmSetsys::cmdDelRec_Click() {
    const int row = targetRow(this, lvRec, QStringLiteral("您还没有添加充值返现规则。"));
    if (row < 0) return;
    if (!prompt::ask(this, QStringLiteral("您确实要删除选中的充值返现规则？"), kDeleteTitle, false))
        return;
    eraseAt(work.lvRec, row);
    lvRec->removeRowSelectingNext(row);
}

// Gifts for points.

void frmSetsys::cmdAddSp_Click() {
    frmAddEditSp dlg(this, true);
    modal::exec(&dlg);
    if (IsOK) {
        work.lvSp.push_back(dlg.gift());
        PutTypedRow(lvSp, -1, giftCells(dlg));
    }
    IsOK = false;
}

void frmSetsys::cmdEditSp_Click() {
    const int row = targetRow(this, lvSp, QStringLiteral("您还没有添加任何兑换商品。"));
    if (row < 0) return;
    frmAddEditSp dlg(this, false);
    dlg.txtID->setText(lvSp->text(row, 0));
    dlg.txtSpmc->setText(lvSp->text(row, 1));
    dlg.txtSxjf->setText(lvSp->text(row, 2));
    dlg.txtKc->setText(lvSp->text(row, 3));
    modal::exec(&dlg);
    if (IsOK) {
        // giftsRead_ is left alone: it must keep the stocks as they were read, or the save could
        // not tell that the operator changed this one.
        work.lvSp[row] = dlg.gift();
        PutTypedRow(lvSp, row, giftCells(dlg));
    }
    IsOK = false;
}

void frmSetsys::cmdDlsp_Click() {
    const int row = targetRow(this, lvSp, QStringLiteral("您还没有添加任何兑换商品。"));
    if (row < 0) return;
    if (!prompt::ask(this,
                     QStringLiteral("您确实要删除编号为[%1]的兑换商品吗？").arg(lvSp->text(row, 0)),
                     kDeleteTitle, false))
        return;
    eraseAt(work.lvSp, row);
    lvSp->removeRowSelectingNext(row);
}

void frmSetsys::cmdDelallsp_Click() {
    // There is no check for an empty list here, so the question appears even then, and a yes
    // clears nothing.
    if (!prompt::ask(this, QStringLiteral("您确实要删除所有的兑换商品吗？"), kDeleteTitle, false))
        return;
    work.lvSp.clear();
    FillLvSp();
}

// Stored-value and count-card schemes.

bool frmSetsys::SchemeFree(const QString& name) {
    const auto used = schemestore::inUse(appdb::conn(), name);
    // Failure has to be tested before the value is read. A failed query counts as "not free", so a
    // scheme is kept when its use is unknown.
    if (used.failed()) {
        ShowDbError(this, used);
        return false;
    }
    if (*used) {
        prompt::warn(this, QStringLiteral("已经有会员应用此方案，此方案不允许被删除！"));
        return false;
    }
    return true;
}

void frmSetsys::cmdAddCzfa_Click() {
    frmAECzfa dlg(this);
    // The scheme dialogs are told by SetMode whether they add (true) or edit (false), and IsOK is
    // not consulted after them.
    dlg.SetMode(true);
    modal::exec(&dlg);
}

void frmSetsys::cmdEditCzfa_Click() {
    const int row = targetRow(this, lvCzfa, QStringLiteral("您还没有添加任何可选储值卡返现方案！"));
    if (row < 0) return;
    frmAECzfa dlg(this);
    dlg.SetMode(false);
    dlg.txtName->setText(lvCzfa->text(row, 0));
    // The list shows the consumption schemes first, then the recharge schemes.
    const int xf = static_cast<int>(work.XffxList.size());
    // Two vectors share this list, so the row needs splitting. With 3 consumption schemes, rows 0
    // to 2 are XffxList[0] to [2], and row 4 is CzfxList[1].
    if (lvCzfa->text(row, 1) == kXfs) {
        dlg.OpXfs->setChecked(true);
        // The amounts come from the vector, as the list has no column of its own for them. The
        // bound keeps a row whose kind and position disagree from reading past the end; the boxes
        // then stay unfilled.
        if (row < xf) {
            dlg.txtYuan1->setText(num::fmt(work.XffxList[row].yuan1));
            dlg.txtYuan2->setText(num::fmt(work.XffxList[row].yuan2));
        }
    } else {
        dlg.OpCzs->setChecked(true);
        if (row >= xf) dlg.txtBl->setText(num::fmt(work.CzfxList[row - xf].bili));
    }
    modal::exec(&dlg);
}

void frmSetsys::cmdDelCzfa_Click() {
    const int row = targetRow(this, lvCzfa, QStringLiteral("您还没有添加任何可选储值卡返现方案！"));
    if (row < 0) return;
    const QString name = lvCzfa->text(row, 0);
    // Asked before the confirmation, so the operator is not invited to confirm a delete that would
    // then be refused.
    if (!SchemeFree(name)) return;
    if (!prompt::ask(this, QStringLiteral("您确实要删除[%1]吗？").arg(name), kDeleteTitle, false))
        return;
    const int xf = static_cast<int>(work.XffxList.size());
    if (row < xf)
        eraseAt(work.XffxList, row);
    else
        eraseAt(work.CzfxList, row - xf);
    // Redraws the list from both vectors, so the rows follow the new split point between the two
    // kinds.
    FillLvCzfa();
}

void frmSetsys::cmdAddJck_Click() {
    frmAEJck dlg(this);
    dlg.SetMode(true);
    modal::exec(&dlg);
}

void frmSetsys::cmdEditJck_Click() {
    const int row = targetRow(this, lvJck, QStringLiteral("您还没有添加任何方案！"));
    if (row < 0) return;
    frmAEJck dlg(this);
    dlg.SetMode(false);
    dlg.txtName->setText(lvJck->text(row, 0));
    dlg.txtYuan->setText(lvJck->text(row, 1));
    dlg.txtCishu->setText(lvJck->text(row, 2));
    modal::exec(&dlg);
}

void frmSetsys::cmdDelJck_Click() {
    const int row = targetRow(this, lvJck, QStringLiteral("您还没有添加任何方案！"));
    if (row < 0) return;
    const QString name = lvJck->text(row, 0);
    if (!SchemeFree(name)) return;
    if (!prompt::ask(this, QStringLiteral("您确实要删除[%1]方案吗？").arg(name), kDeleteTitle,
                     false))
        return;
    // One vector stands behind this list, so the row needs no offset as it does for the
    // stored-value schemes.
    eraseAt(work.lvJck, row);
    lvJck->removeRowSelectingNext(row);
}
