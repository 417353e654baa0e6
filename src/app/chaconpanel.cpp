/*
 * Lets the operator search purchase records by date range, card kind and card number, then delete
 * or correct the selected one. A search builds a filter from the controls and passes it to list(),
 * which remembers it in listed_ so ListAgain() can repeat it without looking at the controls. Both
 * deletions, from this panel's list and from the consumption panel's, go through deleteRecord(),
 * which reports its own failures and returns what the member holds afterwards so that the main
 * window can be brought up to date.
 */
#include "app/chaconpanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "app/conpanel.h"
#include "app/frmMain.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "core/shared.h"
#include "members/member.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "platform/reportrows.h"
#include "sales/frmEditCon.h"
#include "sales/recordstore.h"

namespace {

// Columns of lvXF.
enum { kConid, kUserid, kKind, kAmount, kUses, kScr, kTime, kAdmin, kPs };

// One stored figure, xiaofei, lands in one of two columns: with 3 stored, a count card shows "3"
// under kUses and nothing under kAmount, while another card shows "3元" under kAmount and nothing
// under kUses. The order here must match both the column enum and the headers set in build().
QStringList queryRow(const recordstore::Row& r) {
    const bool counted = isCountCard(r.contp);
    const QString amount = num::fmt(r.xiaofei);
    return {QString::number(r.conid),
            r.userid,
            kindName(r.contp),
            counted ? QString() : amount + QStringLiteral("元"),
            counted ? amount : QString(),
            QString::number(r.conscr),
            r.createtime,
            r.theadmin,
            r.ps};
}

}  // namespace

// The panel is a child of `body` and is destroyed with it. The main window's `con` must exist
// already, because build() connects to its record list.
ChaConPanel::ChaConPanel(frmMain& w, QWidget* body) : QObject(body), w_(w) {
    setObjectName(QStringLiteral("chaConPanel"));
    build(body);
}

void ChaConPanel::build(QWidget* body) {
    lblChaConID = namedLabel(body, "lblChaConID", QStringLiteral("会员卡号："));
    txtChaConID = new QLineEdit(body);
    txtChaConID->setObjectName(QStringLiteral("txtChaConID"));
    txtChaConID->setMinimumWidth(150);
    lblChaConID->setBuddy(txtChaConID);
    lblCy = namedLabel(body, "lblCy", QStringLiteral("会员卡类型："));
    comCy = new QComboBox(body);
    comCy->setObjectName(QStringLiteral("comCy"));
    // The order matters: entry 0 means no condition, and entry n is searched as kindOf(n - 1), so
    // entry 1 asks for kindOf(0).
    comCy->addItems({QStringLiteral("不限制会员卡类型"), QStringLiteral("积分卡会员"),
                     QStringLiteral("储值卡会员"), QStringLiteral("计次卡会员")});
    lblCy->setBuddy(comCy);
    lblStart = namedLabel(body, "lblStart", QStringLiteral("起始日期："));
    dtStart = datePicker(body, "dtStart");
    lblStart->setBuddy(dtStart);
    lblEnd = namedLabel(body, "lblEnd", QStringLiteral("结束日期："));
    dtEnd = datePicker(body, "dtEnd");
    lblEnd->setBuddy(dtEnd);
    cmdSearchCon = plainButton(body, "cmdSearchCon", QStringLiteral("查询消费记录(&N)"));

    lvXF = new ReportList(body);
    lvXF->setObjectName(QStringLiteral("lvXF"));
    lvXF->setColumns(
        {QStringLiteral("消费编号"), QStringLiteral("会员卡号"), QStringLiteral("会员卡类型"),
         QStringLiteral("消费金额"), QStringLiteral("计次消费次数"), QStringLiteral("获得积分"),
         QStringLiteral("消费时间"), QStringLiteral("操作管理员"), QStringLiteral("备注")},
        {70, 110, 80, 100, 90, 70, 150, 90, 200});
    cmdDelCon = plainButton(body, "cmdDelCon", QStringLiteral("删除消费记录(&D)"));
    cmdEditCon = plainButton(body, "cmdEditCon", QStringLiteral("修改消费记录(&E)"));

    // The conditions in two rows, so the panel asks no more width than the other panels.
    auto* search = new QGridLayout;
    search->addWidget(lblChaConID, 0, 0);
    search->addWidget(txtChaConID, 0, 1);
    search->addWidget(lblCy, 0, 2);
    search->addWidget(comCy, 0, 3);
    search->addWidget(lblStart, 1, 0);
    search->addWidget(dtStart, 1, 1);
    search->addWidget(lblEnd, 1, 2);
    search->addWidget(dtEnd, 1, 3);
    search->addWidget(cmdSearchCon, 0, 4, 2, 1, Qt::AlignVCenter);
    // Column 5 holds no control; it takes the spare width so that the conditions stay together on
    // the left.
    search->setColumnStretch(5, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdDelCon, cmdEditCon}) {
        b->setMinimumWidth(137);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 4, 0, 0);
    v->addLayout(search);
    v->addWidget(lvXF, 1);
    v->addLayout(buttons);

    EnterRuns(txtChaConID, [this] { cmdSearchCon_Click(); });
    connect(cmdSearchCon, &QPushButton::clicked, this, &ChaConPanel::cmdSearchCon_Click);
    connect(cmdDelCon, &QPushButton::clicked, this, &ChaConPanel::cmdDelCon_Click);
    connect(cmdEditCon, &QPushButton::clicked, this, &ChaConPanel::cmdEditCon_Click);
    // Pages after the first are read once list() has returned, so their failures can only arrive
    // through this signal.
    connect(lvXF, &ReportList::readFailed, this,
            [this](const db::Done& why) { ShowDbError(w_.window(), why); });
    // The consumption panel's records offer their deletion on a right click.
    ReportList* lvInfo = w_.con->lvInfo;
    // The menu opens only over a list with rows; which record it acts on is decided later, by the
    // selection mnuDelInfo_Click() finds.
    connect(lvInfo, &ReportList::rowRightClicked, this, [this, lvInfo](int, const QPoint& at) {
        if (lvInfo->rowCount() > 0) w_.mnuInfoR->popup(at);
    });
}

// Sets the conditions only; no search runs. With today at 31 March the range starts on 1 March.
void ChaConPanel::Preset() {
    const QDate today = clk::today();
    comCy->setCurrentIndex(0);
    dtStart->setDate(today.addDays(-30));
    dtEnd->setDate(today);
}

// The card number is trimmed in the box itself, so the operator sees exactly what was searched
// for.
void ChaConPanel::cmdSearchCon_Click() {
    cmdSearchCon->setEnabled(false);
    txtChaConID->setText(txtChaConID->text().trimmed());
    recordstore::Filter f;
    f.start = dtStart->date();
    f.end = dtEnd->date();
    // After "不限制会员卡类型" the box lists the kinds in the order of their stored numbers.
    if (comCy->currentIndex() > 0) f.contp = kindOf(comCy->currentIndex() - 1);
    f.userid = txtChaConID->text();
    list(f);
    cmdSearchCon->setEnabled(true);
}

// Repeats the stored filter, so conditions changed in the controls but not yet searched have no
// effect here.
void ChaConPanel::ListAgain() {
    if (listed_) list(*listed_);
}

// From ListAgain() `f` refers to the value inside listed_ itself, so listed_ must not be reset
// before `f` has been used.
void ChaConPanel::list(const recordstore::Filter& f) {
    listed_ = f;
    // A year of records keeps them packed and formats the rows shown; the first page shows at
    // once, the others follow between events.
    auto cursor = std::make_shared<recordstore::Cursor>(f);
    // The cursor is shared with the reader because it keeps the position between pages and must
    // outlive this call. Rows are turned into text by queryRow() from their packed form.
    const db::Done read =
        lvXF->refillInSteps(std::make_unique<QueryRows>(
                                [](const PackedRow& r) { return queryRow(recordstore::rowAt(r)); }),
                            [cursor](QueryRows& rows, int limit) {
                                return recordstore::nextFound(appdb::conn(), *cursor, limit, rows);
                            });
    // A failed first read leaves an empty list rather than rows of an unfinished search. listed_
    // keeps the conditions, so ListAgain() can try them again.
    if (!read) {
        lvXF->clear();
        ShowDbError(w_.window(), read);
    }
}

// An empty result means the operator has already been told why, so callers just stop. A record
// that was already gone counts as deleted, which lets the caller drop its row from the list.
std::optional<ChaConPanel::GivenTo> ChaConPanel::deleteRecord(qint64 conid) {
    const auto d = recordstore::remove(appdb::conn(), conid);
    if (d.failed()) {
        ShowDbError(w_.window(), d);
        return std::nullopt;
    }
    switch (d->outcome) {
        case recordstore::Deleted::Done:
        case recordstore::Deleted::NoRecord: {
            GivenTo given{d->member, {}};
            const sale::GivenBack& a = d->after;
            // Without a member nothing was given back, so there are no figures to show and the
            // cells stay empty.
            if (!given.member.isEmpty()) given.cells = figureCells({a.scr, a.bal, a.cishu});
            return given;
        }
        case recordstore::Deleted::Refused:
            prompt::warn(w_.window(), d->refusal);
            return std::nullopt;
    }
    return std::nullopt;
}

void ChaConPanel::cmdDelCon_Click() {
    if (!HasPer(Right::Admins)) {
        NoPer(w_.window());
        return;
    }
    const int row = lvXF->selectedRow();
    if (lvXF->rowCount() == 0 || row < 0) return;
    if (!prompt::ask(w_.window(), QStringLiteral("确实要删除选中的消费记录吗？"),
                     QStringLiteral("删除确认"), true))
        return;
    // The record number is read back from the row's text, so the kConid column must hold the plain
    // number.
    const std::optional<GivenTo> given = deleteRecord(lvXF->text(row, kConid).toLongLong());
    if (!given) return;
    // Only the deleted row is taken out; the search is not run again, so the rest of the list
    // stays as it was.
    lvXF->removeRowSelectingNext(row);
    if (given->member.isEmpty()) return;
    ShowChangedCells(w_.window(), given->member, given->cells);
}

void ChaConPanel::mnuDelInfo_Click() {
    ReportList* lvInfo = w_.con->lvInfo;
    const int row = lvInfo->selectedRow();
    if (row < 0) return;
    if (!prompt::ask(w_.window(), QStringLiteral("您确实要删除选中的消费记录吗？"),
                     QStringLiteral("删除确认"), true))
        return;
    // Column 0 is the record number as ConPanel::showRecords() fills it; the column enum above
    // describes lvXF only.
    const std::optional<GivenTo> given = deleteRecord(lvInfo->text(row, 0).toLongLong());
    if (!given) return;
    ShowChangedMember(w_.window(), given->cells);
}

void ChaConPanel::cmdEditCon_Click() {
    if (!HasPer(Right::Admins)) {
        NoPer(w_.window());
        return;
    }
    const int row = lvXF->selectedRow();
    if (lvXF->rowCount() == 0 || row < 0) return;
    frmEditCon dlg(w_.window());
    // One of the two figures is empty, depending on the card kind, as queryRow() fills them.
    dlg.SetRow(lvXF->text(row, kConid), lvXF->text(row, kAmount), lvXF->text(row, kUses));
    modal::exec(&dlg);
    // The search runs again however the dialog was closed, and with the conditions now in the
    // controls, not those in listed_.
    cmdSearchCon_Click();
}
