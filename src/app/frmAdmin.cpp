/*
 * Manages the administrators: one list holds their names, the other the rights of the selected one
 * as check boxes. Selecting a name reads its rights from the store and ticks the boxes, and
 * ticking a box writes the whole set back at once, with no save button. A shared flag, filling_,
 * marks changes made by code, so that they are not taken for the user's and written back. The
 * built-in administrator can be neither deleted nor given other rights, and only that
 * administrator may change its password.
 */
#include "app/frmAdmin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/adminforms.h"
#include "app/adminstore.h"
#include "app/frmChMyPwd.h"
#include "app/frmChPwd.h"
#include "app/frmNewAdmin.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "core/session.h"
#include "core/shared.h"
#include "platform/controls.h"
#include "platform/modal.h"
#include "platform/prompt.h"

namespace {
// The ten rights and their list texts, in the order of the permission string.
struct RightText {
    Right right;
    const char* text;
};
constexpr RightText kRights[kRightCount] = {
    {Right::Settings, "修改系统设置"},
    {Right::Members, "增加/删除/修改会员"},
    {Right::Recharge, "会员卡充值"},
    {Right::CardLoss, "挂失会员卡"},
    {Right::Records, "增加/修改/删除消费记录"},
    {Right::Goods, "销售商品管理"},
    {Right::Query, "查询消费记录"},
    {Right::Admins, "增加/删除/修改管理员"},
    {Right::Reports, "查看统计报表"},
    {Right::Database, "初始化/备份/还原数据库"},
};
// The list writes the string in its own order, so that order must be the string's.
constexpr bool inStringOrder() {
    // The rights count from 1 and the table from 0, so entry 0 must hold right 1 and entry 9 right
    // 10. Swapping two entries stops the build instead of storing one right in another's place.
    for (int i = 0; i < kRightCount; ++i)
        if (static_cast<int>(kRights[i].right) != i + 1) return false;
    return true;
}
static_assert(inStringOrder());
}  // namespace

void openAdmins(QWidget* parent) {
    frmAdmin w(parent);
    // When the names could not be read, the constructor has already shown the error, so the window
    // is not opened at all.
    if (w.Loaded) modal::exec(&w);
}

void openMyPassword(QWidget* parent) {
    frmChMyPwd w(parent);
    modal::exec(&w);
}

frmAdmin::frmAdmin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAdmin"));
    setWindowTitle(QStringLiteral("管理员管理"));

    auto* lblAdmin = new QLabel(QStringLiteral("管理员用户名："), this);
    lstAdmin = new QListWidget(this);
    lstAdmin->setObjectName(QStringLiteral("lstAdmin"));
    lstAdmin->setSelectionMode(QAbstractItemView::SingleSelection);
    lblAdmin->setBuddy(lstAdmin);

    lblper = new QLabel(QStringLiteral("管理员权限："), this);
    lblper->setObjectName(QStringLiteral("lblper"));
    lstPer = new QListWidget(this);
    lstPer->setObjectName(QStringLiteral("lstPer"));
    lstPer->setToolTip(QStringLiteral("修改后的权限将在该管理员下次登录时生效。"));
    // Row i of the list stands for kRights[i]; reading and writing the rights both rely on this,
    // so the list must not be sorted or filtered.
    for (const RightText& r : kRights) {
        auto* item = new QListWidgetItem(QString::fromUtf8(r.text), lstPer);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An item without a check state shows no box, so each gets one from the start.
        item->setCheckState(Qt::Unchecked);
    }
    // Until a name is selected there is nobody to whom a tick could be saved.
    lstPer->setEnabled(false);

    cmdAddAdmin = plainButton(this, "cmdAddAdmin", QStringLiteral("添加管理员(&A)"));
    cmdDelAdmin = plainButton(this, "cmdDelAdmin", QStringLiteral("删除管理员(&D)"));
    cmdChPwd = plainButton(this, "cmdChPwd", QStringLiteral("修改密码(&D)"));
    cmdClose = plainButton(this, "cmdClose", QStringLiteral("关闭(&C)"));

    auto* lists = new QGridLayout;
    lists->addWidget(lblAdmin, 0, 0);
    lists->addWidget(lstAdmin, 1, 0);
    lists->addWidget(lblper, 0, 1);
    lists->addWidget(lstPer, 1, 1);
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddAdmin);
    buttons->addWidget(cmdDelAdmin);
    buttons->addWidget(cmdChPwd);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->addLayout(lists, 1);
    top->addLayout(buttons);
    resize(520, 360);

    // Handles selections made by the user; those made by code run with filling_ set and are
    // skipped here.
    connect(lstAdmin, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_) return;
        if (!selectedName().isEmpty()) {
            lstAdmin_Click();
            return;
        }
        // Deselected (Ctrl+click): no administrator's rights are shown or editable any more.
        lblper->setText(QStringLiteral("管理员权限："));
        filling_ = true;
        for (int i = 0; i < lstPer->count(); ++i) lstPer->item(i)->setCheckState(Qt::Unchecked);
        filling_ = false;
        lstPer->setEnabled(false);
    });
    // itemChanged also fires when code sets a check state; without this test, showing an
    // administrator's rights would write them back half filled.
    connect(lstPer, &QListWidget::itemChanged, this, [this] {
        if (!filling_) lstPer_Click();
    });
    connect(cmdAddAdmin, &QPushButton::clicked, this, &frmAdmin::cmdAddAdmin_Click);
    connect(cmdDelAdmin, &QPushButton::clicked, this, &frmAdmin::cmdDelAdmin_Click);
    connect(cmdChPwd, &QPushButton::clicked, this, &frmAdmin::cmdChPwd_Click);
    // Esc closes the window through reject(), as this button does.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    Loaded = ShowAdmin();
}

QString frmAdmin::selectedName() const {
    const auto items = lstAdmin->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// Reloads the names. A failed read returns before the list is cleared, so the old names stay. The
// rights list is not touched, so after a reload the callers select a row to bring it up to date.
bool frmAdmin::ShowAdmin() {
    const auto names = adminstore::names(appdb::conn());
    if (names.failed()) {
        ShowDbError(this, names);
        return false;
    }
    filling_ = true;
    lstAdmin->clear();
    lstAdmin->addItems(*names);
    filling_ = false;
    return true;
}

// Selects a row and shows its rights. The signal is held back and the handler called directly, so
// the rights are read exactly once, even if the row was already selected. A row outside the list,
// such as row 0 of an empty one, does nothing.
void frmAdmin::selectAdmin(int row) {
    if (row < 0 || row >= lstAdmin->count()) return;
    filling_ = true;
    lstAdmin->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    filling_ = false;
    lstAdmin_Click();
}

void frmAdmin::lstAdmin_Click() {
    const QString name = selectedName();
    lblper->setText(name + QStringLiteral("的权限："));
    lstPer->setEnabled(true);
    const auto row = adminstore::find(appdb::conn(), name);
    if (row.failed()) {  // rights that cannot be read are not offered for editing
        lstPer->setEnabled(false);
        ShowDbError(this, row);
        return;
    }
    // A name that has no row in the store is shown from an empty permission string.
    const QString per = row ? row->per : QString();
    filling_ = true;
    for (int i = 0; i < lstPer->count(); ++i)
        lstPer->item(i)->setCheckState(HasPer(per, kRights[i].right) ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    // The built-in administrator's rights are still displayed, but locked.
    if (name == adminstore::kBuiltIn) {
        lblper->setText(QStringLiteral("admin的权限不允许修改"));
        lstPer->setEnabled(false);
    }
}

void frmAdmin::lstPer_Click() {
    const QString name = selectedName();
    // The list is enabled only for another administrator than "admin"; the check stays here too.
    if (name.isEmpty() || name == adminstore::kBuiltIn) return;
    // The string is built anew from all the boxes, one character per row: with only the first and
    // third ticked it is "1010000000".
    QString per;
    for (int i = 0; i < lstPer->count(); ++i)
        per += lstPer->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
    db::Database& d = appdb::conn();
    if (const db::Done w = adminstore::setRights(d, name, per); !w) ShowDbError(this, w);
}

void frmAdmin::cmdAddAdmin_Click() {
    frmNewAdmin dlg(this);
    modal::exec(&dlg);
    // A cancelled dialog skips the reload, and a failed reload skips the selection.
    if (!dlg.IsOK || !ShowAdmin()) return;
    selectAdmin(lstAdmin->count() - 1);
}

void frmAdmin::cmdDelAdmin_Click() {
    const QString name = selectedName();
    if (name.isEmpty()) return;
    // The built-in administrator is refused before the question is asked, so no confirmation can
    // lead to its removal.
    if (name == adminstore::kBuiltIn) {
        prompt::warn(this, QStringLiteral("管理员admin不允许被删除！"));
        return;
    }
    if (!prompt::ask(this, QStringLiteral("您确实要删除管理员%1吗？").arg(name),
                     QStringLiteral("删除确认"), false))
        return;
    db::Database& d = appdb::conn();
    if (const db::Done w = adminstore::remove(d, name); !w) {
        ShowDbError(this, w);
        return;
    }
    // The reload leaves no name selected, so the first one is chosen and its rights replace those
    // of the deleted administrator.
    if (ShowAdmin()) selectAdmin(0);
}

// Three cases: another administrator's password is changed in the window that takes a name; the
// built-in one is refused to everybody else; and the built-in administrator changes its own in the
// window for one's own password.
void frmAdmin::cmdChPwd_Click() {
    const QString name = selectedName();
    if (name.isEmpty()) return;
    if (name != adminstore::kBuiltIn) {
        frmChPwd dlg(name, this);
        modal::exec(&dlg);
    } else if (session().AdminName != adminstore::kBuiltIn) {
        prompt::warn(this, QStringLiteral("您无权修改admin的密码！"));
    } else {
        frmChMyPwd dlg(this);
        modal::exec(&dlg);
    }
}
