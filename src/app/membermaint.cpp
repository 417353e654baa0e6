// Adding, editing, deleting and re-numbering members from the main window.

#include <QLineEdit>

#include "app/frmMain.h"
#include "app/memberpanel.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "core/mainlink.h"
#include "core/shared.h"
#include "members/frmAEMber.h"
#include "members/member.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"

namespace {
const QString kNoEdit = QStringLiteral("卡号0000（无卡用户）为系统自带卡号，不能进行修改！");
const QString kNoDelete = QStringLiteral("卡号0000（无卡用户）为系统自带卡号，不能删除！");
}  // namespace

void MemberPanel::mnuAddMber_Click() {
    frmAEMber dlg(&w_);
    // The mode is set before Form_Load runs, here as in EditMber, where it is false.
    dlg.theMode = true;
    dlg.Form_Load();
    modal::exec(&dlg);
}

void MemberPanel::EditMber(QString id) {
    // The number is trimmed before the comparison, so blanks around the walk-in number do not get
    // it past the refusal.
    id = id.trimmed();
    if (id == kWalkInId) {
        prompt::warn(&w_, kNoEdit);
        return;
    }
    // Both ways into editing meet here, so the records right is tested once for the list button
    // and the menu entry alike.
    if (!HasPer(Right::Records)) {
        NoPer(&w_);
        return;
    }
    if (id.isEmpty()) return;
    frmAEMber dlg(&w_);
    dlg.theMode = false;
    dlg.Form_Load();
    dlg.txtID->setText(id);
    // The dialog is shown only if ReadInfo succeeds for the number just put into txtID; otherwise
    // it is destroyed unseen.
    if (dlg.ReadInfo()) modal::exec(&dlg);
}

void MemberPanel::cmdEditMber_Click() {
    if (lvMber->rowCount() == 0) return;
    // The button tests the members right itself, whereas the menu entry has it in its table row in
    // mainmenus.
    if (!HasPer(Right::Members)) {
        NoPer(&w_);
        return;
    }
    EditMber(lvMber->text(lvMber->selectedRow()));
}

void MemberPanel::mnuEditMber_Click() {
    EditMber(prompt::input(&w_, QStringLiteral("请输入卡号："), QStringLiteral("修改用户信息")));
}

// Shared by the list button and the menu entry. It reports a database error itself, so callers
// only have to stop on false.
bool MemberPanel::deleteMember(const QString& id) {
    if (const auto deleted = memberstore::deleteMember(appdb::conn(), id); deleted.failed()) {
        ShowDbError(&w_, deleted);
        return false;
    }
    // Announced only after the delete has succeeded, and skipped when no main link is set.
    if (mainLink()) mainLink()->memberGone(id);
    return true;
}

void MemberPanel::cmdDelMber_Click() {
    if (lvMber->rowCount() == 0) return;
    if (!HasPer(Right::Members)) {
        NoPer(&w_);
        return;
    }
    const int row = lvMber->selectedRow();
    if (row < 0) return;
    const QString id = lvMber->text(row);
    if (id == kWalkInId) {
        prompt::warn(&w_, kNoDelete);
        return;
    }
    if (!prompt::ask(&w_, QStringLiteral("您确实要删除卡号为%1的会员吗？").arg(id),
                     QStringLiteral("删除确认"), false))
        return;
    if (!deleteMember(id)) return;
    // Raised only for the removal of the row and lowered straight after. A failed delete has
    // returned before this, leaving the row in place.
    filling_ = true;
    // The neighbour takes the selection, so the buttons act on a row the operator can see.
    lvMber->removeRowSelectingNext(row);
    filling_ = false;
}

// No right is tested in this handler: the entry's table row carries Members and Records.
void MemberPanel::mnuDelMber_Click() {
    const QString id =
        prompt::input(&w_, QStringLiteral("请输入卡号："), QStringLiteral("删除客户")).trimmed();
    if (id.isEmpty()) return;
    if (id == kWalkInId) {
        prompt::warn(&w_, kNoDelete);
        return;
    }
    const auto found = memberstore::exists(appdb::conn(), id);
    if (found.failed()) {
        ShowDbError(&w_, found);
        return;
    }
    // A failed query has returned above, so the value can be read here and false really means no
    // such card.
    if (!*found) {
        prompt::warn(&w_, QStringLiteral("此卡号不存在！"));
        return;
    }
    if (deleteMember(id)) prompt::info(&w_, QStringLiteral("删除成功！"));
}

void MemberPanel::mnuLMber_Click() {
    db::Database& d = appdb::conn();
    const QString oldId =
        prompt::input(&w_, QStringLiteral("请输入旧卡号："), QStringLiteral("挂失")).trimmed();
    if (oldId.isEmpty()) return;
    if (oldId == kWalkInId) {
        prompt::warn(&w_, kNoEdit);
        return;
    }
    // The old card is verified before the new number is asked for, so a mistyped one stops the
    // operator early.
    const auto found = memberstore::exists(d, oldId);
    if (found.failed()) {
        ShowDbError(&w_, found);
        return;
    }
    if (!*found) {
        prompt::warn(&w_, QStringLiteral("您输入的旧卡号不存在！"));
        return;
    }
    const QString newId =
        prompt::input(&w_, QStringLiteral("请输入新卡号："), QStringLiteral("挂失")).trimmed();
    if (newId.isEmpty()) {
        prompt::warn(&w_, QStringLiteral("新卡号不能为空！"));
        return;
    }
    if (newId == kWalkInId) {
        prompt::warn(&w_, kNoEdit);
        return;
    }
    // The new number is checked before anything is written, so a number in use ends with a message
    // and the member keeps the old card.
    const auto taken = memberstore::numberTaken(d, oldId, newId);
    if (taken.failed()) {
        ShowDbError(&w_, taken);
        return;
    }
    if (*taken) {
        prompt::warn(&w_, QStringLiteral("此卡号已经存在！"));
        return;
    }
    if (const db::Done w = memberstore::renumber(d, oldId, newId); !w) {
        ShowDbError(&w_, w);
        return;
    }
    // Numbers that differ only in case count as the same card: changing a12 to A12 is still
    // written by renumber, but the old number is not announced as gone.
    if (mainLink() && oldId.compare(newId, Qt::CaseInsensitive) != 0) mainLink()->memberGone(oldId);
    prompt::info(&w_, QStringLiteral("挂失成功！旧卡号将作废！"));
}
