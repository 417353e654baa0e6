/*
 * Adds a reminder for one member, who has to be found before anything can be saved. A search fills
 * the pick panel; a single match is taken at once, and several wait for a choice. Both ways end in
 * choose(), which sets MberID, the member that cmdAdd_Click later stores. The content and due time
 * come from DueEditor::take, and the dialog closes as accepted only after the reminder has been
 * written.
 */
#include "contact/frmAddTx.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "contact/dueeditor.h"
#include "contact/reminderstore.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "core/session.h"
#include "members/memberstore.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "platform/searchpick.h"

namespace {

constexpr int kSearchLimit = 10;

}  // namespace

QString memberCaption(const QString& id, const QString& name) {
    // Both values go into one arg() call, which replaces the two places together. With chained
    // calls, a "%2" inside the id would be taken for the place of the name.
    return QStringLiteral("会员卡号：%1      会员姓名：%2").arg(id, name);
}

frmAddTx::frmAddTx(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAddTx"));
    setWindowTitle(QStringLiteral("添加提醒事件"));
    const SearchControls search =
        searchControls(this, QStringLiteral("会员卡号或姓名："), "txtIDName", "cmdFind",
                       QStringLiteral("查询(&F)"), [this] { cmdFind_Click(); });
    txtIDName = search.box;
    cmdFind = search.button;
    lblIDName = new QLabel(QStringLiteral("会员卡号：          会员姓名："), this);
    lblIDName->setObjectName(QStringLiteral("lblIDName"));
    txtCon = new QLineEdit(this);
    txtCon->setObjectName(QStringLiteral("txtCon"));
    due = new DueEditor(this);
    const DialogButtons buttons =
        okCancelRow(this, {.okName = "cmdAdd", .okCaption = QStringLiteral("添加(&A)")});
    cmdAdd = buttons.ok;
    cmdCC = buttons.cancel;

    auto* grid = new QGridLayout;
    grid->addWidget(search.caption, 0, 0);
    grid->addWidget(txtIDName, 0, 1);
    grid->addWidget(cmdFind, 0, 2);
    grid->addWidget(lblIDName, 1, 0, 1, 3);
    auto* conLabel = new QLabel(QStringLiteral("提醒内容："), this);
    conLabel->setBuddy(txtCon);
    grid->addWidget(conLabel, 2, 0);
    grid->addWidget(txtCon, 2, 1, 1, 2);
    grid->addWidget(due, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addStretch();
    top->addLayout(buttons.row);
    resize(460, 300);

    // The pick panel lies under the search box while several members wait for a choice.
    pick_ = new PickPanel(this, txtIDName,
                          {.headers = {QStringLiteral("会员卡号"), QStringLiteral("会员姓名")},
                           .widths = {130, 150},
                           .okCaption = QStringLiteral("确定(&O)"),
                           .cancelCaption = QStringLiteral("取消(&C)")});
    // These members point to the panel's own widgets, so hiding picSel or clearing lvSel acts on
    // the panel itself.
    picSel = pick_->frame;
    lvSel = pick_->list;
    cmdSelOK = pick_->ok;
    cmdSelCC = pick_->cancel;
    picSel->resize(320, 220);
    pick_->showUnder(txtIDName);

    connect(pick_, &PickPanel::chosen, this, &frmAddTx::cmdSelOK_Click);
    connect(pick_, &PickPanel::cancelled, this, &frmAddTx::cmdSelCC_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmAddTx::cmdAdd_Click);
}

void frmAddTx::cmdFind_Click() {
    const auto read = memberstore::findMembers(appdb::conn(), txtIDName->text(), kSearchLimit);
    if (read.failed()) {
        // Matches of an earlier search are removed, so after a failed read the operator cannot
        // pick from a list that does not belong to the text in the box.
        lvSel->clear();
        picSel->hide();
        ShowDbError(this, read);
        return;
    }
    const std::vector<memberstore::Found>& found = *read;
    std::vector<QStringList> rows;
    // The id goes into column 0 and the name into column 1; cmdSelOK_Click reads them back by
    // these numbers.
    for (const memberstore::Found& f : found) rows.push_back({f.id, f.name});
    // Called for any number of matches, so the old rows are replaced even when nothing was found.
    // With exactly one match, choose() below hides the panel again.
    pick_->offer(std::move(rows));
    if (found.empty())
        prompt::warn(this, QStringLiteral("查询的会员不存在！"));
    else if (found.size() == 1)
        choose(found.front().id, found.front().name);
}

void frmAddTx::cmdSelOK_Click() {
    const int row = lvSel->selectedRow();
    // Without a selected row nothing happens, and the member chosen before stays.
    if (row >= 0) choose(lvSel->text(row, 0), lvSel->text(row, 1));
}

// Gives up this search only: MberID and the caption keep a member chosen earlier, and the reminder
// can still be added for that one.
void frmAddTx::cmdSelCC_Click() {
    picSel->hide();
    txtIDName->clear();
}

// Sets the id and the caption together, so the member shown is the one that will be stored.
// Clearing the search box and hiding the panel ends the search.
void frmAddTx::choose(const QString& id, const QString& name) {
    MberID = id;
    lblIDName->setText(memberCaption(id, name));
    txtIDName->clear();
    picSel->hide();
}

// Checks the member first, then the content and the due time through take(). Each refusal or
// failed write returns with the dialog still open, so the input is kept for another try.
void frmAddTx::cmdAdd_Click() {
    if (MberID.isEmpty()) {
        prompt::warn(this, QStringLiteral("没有指定会员！"));
        txtIDName->setFocus();
        return;
    }
    reminderstore::Reminder r;
    if (!due->take(txtCon, &r)) return;
    // take() has filled in the content, mode and due time; the member and the administrator logged
    // in complete the record before it is written.
    r.mberid = MberID;
    r.theadmin = session().AdminName;
    if (const db::Done w = reminderstore::add(appdb::conn(), r); !w) {
        ShowDbError(this, w);
        return;
    }
    prompt::info(this, QStringLiteral("事件提醒增加成功！"));
    accept();
}
