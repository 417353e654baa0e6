/*
 * Builds a dialog with three password boxes and, on OK, stores a new password for the
 * administrator named in the session. The click handler checks that the two new entries match,
 * that the administrator's row can be read and exists, and that the old password fits it, in that
 * order. Each failure shows a message and returns with the dialog still open; only a successful
 * write accepts it.
 */
#include "app/frmChMyPwd.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/adminforms.h"
#include "app/adminstore.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "core/password.h"
#include "core/session.h"
#include "platform/controls.h"
#include "platform/prompt.h"

frmChMyPwd::frmChMyPwd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChMyPwd"));
    setWindowTitle(QStringLiteral("修改当前管理员密码"));

    txtOldPwd = adminforms::textBox(this, "txtOldPwd", true);
    txtPwd = adminforms::textBox(this, "txtPwd", true);
    txtPwd2 = adminforms::textBox(this, "txtPwd2", true);
    const DialogButtons buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("请输入旧密码："), txtOldPwd);
    form->addRow(QStringLiteral("请输入新密码："), txtPwd);
    form->addRow(QStringLiteral("密码确认："), txtPwd2);
    adminforms::lay(this, form, buttons.row);

    connect(cmdOK, &QPushButton::clicked, this, &frmChMyPwd::cmdOK_Click);
}

void frmChMyPwd::cmdOK_Click() {
    if (txtPwd->text() != txtPwd2->text()) {
        prompt::warn(this, QStringLiteral("两次输入的密码不一致！"));
        return;
    }
    db::Database& d = appdb::conn();
    const QString me = session().AdminName;
    // Read again at each click, so the old password is tested against the row as it is now, not as
    // it was at login.
    const auto row = adminstore::find(d, me);
    if (row.failed()) {
        ShowDbError(this, row);
        return;
    }
    // The administrators window lets one delete one's own row while logged in.
    if (!row) {
        prompt::warn(this, QStringLiteral("当前管理员已不存在，无法修改密码！"));
        return;
    }
    if (!password::adminAccepts(txtOldPwd->text(), row->pwd)) {
        prompt::warn(this, QStringLiteral("您输入的旧密码不正确！"));
        return;
    }
    if (const db::Done w = adminstore::setPassword(d, me, txtPwd->text()); !w) {
        ShowDbError(this, w);
        return;
    }
    prompt::info(this, QStringLiteral("密码修改成功！"));
    accept();
}
