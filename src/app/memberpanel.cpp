/*
 * Fills the member list from a query and sends a selected member to the dialog that fits its card.
 * Each search or ranking button builds a MemberQuery and hands it to ListMber, which keeps it so
 * that ListAgain can run it again. The list is also where the handlers get their data: they read
 * the member id and the card kind from the cells of the row. SetMberCells and showStored bring a
 * single row up to date without a refill.
 */
#include "app/memberpanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "app/frmMain.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "core/shared.h"
#include "members/frmJckCz.h"
#include "members/frmJfkToCzk.h"
#include "members/frmRecNow.h"
#include "members/member.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "platform/searchpick.h"
#include "reports/frmXfTop.h"
#include "reports/reportstore.h"

// The panel is a QObject child of body, so Qt deletes it together with body. The main window is
// held by reference and must outlive the panel.
MemberPanel::MemberPanel(frmMain& w, QWidget* body) : QObject(body), w_(w) {
    build(body);
}

void MemberPanel::build(QWidget* body) {
    const SearchControls search =
        searchControls(body, QStringLiteral("会员卡号或姓名："), "txtIDName", "cmdChaIDName",
                       QStringLiteral("查询(&S)"), [this] { cmdChaIDName_Click(); });
    Label3 = named(search.caption, "Label3");
    txtIDName = search.box;
    cmdChaIDName = search.button;
    lvMber = new ReportList(body);
    lvMber->setObjectName(QStringLiteral("lvMber"));
    lvMber->setColumns(memberHeaders(), {90, 80, 170, 100, 40, 80, 130, 70, 90, 100, 55, 55, 150,
                                         140, 100, 70, 150});
    cmdAddMber = plainButton(body, "cmdAddMber", QStringLiteral("增加新会员(&A)"));
    cmdEditMber = plainButton(body, "cmdEditMber", QStringLiteral("修改选中会员信息(&E)"));
    cmdDelMber = plainButton(body, "cmdDelMber", QStringLiteral("删除选中会员(&D)"));
    cmdCz = plainButton(body, "cmdCz", QStringLiteral("会员充值(&U)"));
    cmdJfTop = plainButton(body, "cmdJfTop", QStringLiteral("积分排行榜(&T)"));
    cmdUpTop = plainButton(body, "cmdUpTop", QStringLiteral("储值卡余额排行榜(&R)"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAddMber, cmdEditMber, cmdDelMber, cmdCz}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdJfTop);
    buttons->addWidget(cmdUpTop);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 4, 0, 0);
    v->addLayout(searchRow(search, false));
    v->addWidget(lvMber, 1);
    v->addLayout(buttons);
    txtIDName->setMinimumWidth(220);

    connect(cmdJfTop, &QPushButton::clicked, this, &MemberPanel::cmdJfTop_Click);
    connect(cmdUpTop, &QPushButton::clicked, this, &MemberPanel::cmdUpTop_Click);
    // The button fires the main window's menu action, so both entries take the same path. The
    // action is looked up at the click, not while the panel is built, so it need not exist yet at
    // this point.
    connect(cmdAddMber, &QPushButton::clicked, &w_, [this] { w_.mnuAddMber->trigger(); });
    connect(cmdEditMber, &QPushButton::clicked, this, &MemberPanel::cmdEditMber_Click);
    connect(cmdDelMber, &QPushButton::clicked, this, &MemberPanel::cmdDelMber_Click);
    connect(cmdCz, &QPushButton::clicked, this, &MemberPanel::cmdCz_Click);
    connect(lvMber, &ReportList::listDoubleClicked, this, &MemberPanel::cmdEditMber_Click);
    // Selection changes that come while ListMber is running are dropped here by filling_.
    connect(lvMber, &ReportList::selectedRowChanged, this, [this](int row) {
        if (!filling_) lvMber_ItemClick(row);
    });
    // A click on the row that is already selected changes no selection, so the caption is also set
    // from the click itself. This path does not look at filling_.
    connect(lvMber, &ReportList::rowClicked, this, &MemberPanel::lvMber_ItemClick);
    connect(lvMber, &ReportList::readFailed, this,
            [this](const db::Done& why) { ShowDbError(w_.window(), why); });
    // An empty list gets no menu. popup() returns at once and does not wait for a choice.
    connect(lvMber, &ReportList::rowRightClicked, this, [this](int, const QPoint& at) {
        if (lvMber->rowCount() > 0) w_.mnulvMber->popup(at);
    });
}

void MemberPanel::ListMber(const memberstore::MemberQuery& q) {
    // Kept before the read, so ListAgain repeats this query even when the read below fails.
    listed_ = q;
    // The recharge caption follows the operator's clicks, not a refill.
    filling_ = true;
    // The first page shows at once; the rest of a long list follows between events.
    auto cursor = std::make_shared<memberstore::ListCursor>(q);
    // Later pages are read after this method has returned, so the reader shares ownership of the
    // cursor; a reference to a local would dangle. All steps go on from that one cursor, and
    // today's date is taken once, when the fill starts.
    const db::Done read = lvMber->refillInSteps(
        memberstore::newListRows(clk::today()), [cursor](QueryRows& rows, int limit) {
            return memberstore::nextListed(appdb::conn(), *cursor, limit, rows);
        });
    filling_ = false;
    if (!read) ShowDbError(w_.window(), read);
}

void MemberPanel::ListAgain() {
    // The stored query goes in by reference, so q in ListMber is then listed_'s own value.
    // Emptying listed_ there before q has been used would destroy q.
    if (listed_) ListMber(*listed_);
}

void MemberPanel::cmdChaIDName_Click() {
    ListMber(memberstore::MemberQuery::search(txtIDName->text()));
}

void MemberPanel::cmdJfTop_Click() {
    ListMber(memberstore::MemberQuery::byPoints());
}

void MemberPanel::cmdUpTop_Click() {
    ListMber(memberstore::MemberQuery::byBalance());
}

// Sets the recharge caption from the card kind shown in the row, compared as text with kindName,
// so the column must hold exactly that text. A Jck row gives "计次充值", any other kind "会员充值". A
// negative row means no row and leaves the caption alone.
void MemberPanel::lvMber_ItemClick(int row) {
    if (row < 0) return;
    cmdCz->setText(lvMber->text(row, ColKind) == kindName(CardKind::Jck)
                       ? QStringLiteral("计次充值(&U)")
                       : QStringLiteral("会员充值(&U)"));
}

void MemberPanel::mnuXfphb_Click() {
    // The result is either a failure or a yes/no, so the failure is tested before the value is
    // read. Otherwise a database error could be told to the operator as a shop without members.
    const auto any = reportstore::anyMember(appdb::conn());
    if (any.failed()) {
        ShowDbError(&w_, any);
        return;
    }
    if (!*any) {
        prompt::warn(&w_, QStringLiteral("您还没有添加任何会员！"));
        return;
    }
    openRanking(&w_);
}

// Succeeds without doing anything when the id is empty or its row is not in the list, so callers
// need not know what the list shows. If the read in showStored fails, the cells written here stay
// and the caller gets the failure; if it finds the member, the stored row replaces them.
db::Done MemberPanel::SetMberCells(const QString& id, const QList<QPair<int, QString>>& cells) {
    const int row = id.isEmpty() ? -1 : lvMber->findRow(id);
    if (row < 0) return {};
    for (const auto& [col, text] : cells) lvMber->setText(row, col, text);
    return showStored(row);
}

// The whole row as the member is stored now, whoever wrote it last; a failed read leaves the row
// as it was.
db::Done MemberPanel::showStored(int row) {
    const auto m = memberstore::load(appdb::conn(), lvMber->text(row));
    if (m.failed()) return m.failure();
    // A member that is no longer stored is not a failure: the row keeps its text and the result is
    // success.
    if (m) lvMber->setRowCells(row, memberRow(*m, clk::today()));
    return {};
}

// Recharge of the selected member, by the card kind its row shows: a points card is offered the
// conversion first and, once converted, recharged at once.
void MemberPanel::cmdCz_Click() {
    const int row = lvMber->selectedRow();
    if (row < 0) return;
    if (!HasPer(Right::Recharge)) {
        NoPer(&w_);
        return;
    }
    const QString id = lvMber->text(row);
    // Tested before the card kind, so this card is refused whatever kind its row shows.
    if (id == kWalkInId) {
        prompt::warn(&w_, QStringLiteral("卡号0000是系统自带卡号，无法修改！"));
        return;
    }
    const QString kind = lvMber->text(row, ColKind);
    if (kind == kindName(CardKind::Czk)) {
        openRecNow(id);
    } else if (kind == kindName(CardKind::Jfk)) {
        if (!prompt::ask(
                &w_,
                QStringLiteral("积分卡需要转换成储值卡后才能充值（转换后会保留原来的积分），"
                               "是否转换？"),
                prompt::kTitle, true))
            return;
        frmJfkToCzk conv(&w_);
        conv.SetID(id);
        modal::exec(&conv);
        // Read again however the dialog was closed, because kind still holds the text from before
        // the conversion.
        const auto m = memberstore::load(appdb::conn(), id);
        if (m.failed()) {
            // A conversion that went through stands; only the recharge has to wait, and one
            // message says both.
            if (conv.result() == QDialog::Accepted)
                return prompt::warn(
                    &w_, QStringLiteral("转换已保存，但现在无法打开充值窗口：") + m.error());
            return ShowDbError(&w_, m);
        }
        // A failed refresh of the lists is only reported; the recharge below still goes ahead.
        if (!conv.listsShown) ShowRefreshFailure(&w_, conv.listsShown);
        // The stored kind decides, not the dialog's result. After a cancelled conversion the card
        // is still a Jfk and no recharge opens; a member that has gone leaves m empty.
        if (m && m->tp == CardKind::Czk) openRecNow(id);
    } else if (kind == kindName(CardKind::Jck)) {
        frmJckCz dlg(&w_);
        if (dlg.SetID(id)) modal::exec(&dlg);
    }
}

// Serves both the Czk row and the card just converted. The dialog runs only when SetID accepts the
// member.
void MemberPanel::openRecNow(const QString& id) {
    frmRecNow dlg(&w_);
    if (dlg.SetID(id)) modal::exec(&dlg);
}
