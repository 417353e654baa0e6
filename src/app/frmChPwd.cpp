/*
 * Builds a dialog with two password boxes and, on OK, stores the new password under the name given
 * to the constructor. Mismatched entries or a failed write leave the dialog open for another try;
 * success is announced and closes it as accepted.
 */
#include "app/frmChPwd.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/adminforms.h"
#include "app/adminstore.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/controls.h"
#include "platform/prompt.h"

frmChPwd::frmChPwd(const QString& adminName, QWidget* parent) : QDialog(parent), name_(adminName) {
    setObjectName(QStringLiteral("frmChPwd"));
    setWindowTitle(QStringLiteral("修改管理员密码"));

    txtPwd = adminforms::textBox(this, "txtPwd", true);
    txtPwd2 = adminforms::textBox(this, "txtPwd2", true);
    const DialogButtons buttons = okCancelRow(this, {.cancelName = "dcButton1"});
    cmdOK = buttons.ok;
    dcButton1 = buttons.cancel;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("输入新密码："), txtPwd);
    form->addRow(QStringLiteral("密码确认："), txtPwd2);
    adminforms::lay(this, form, buttons.row);

    connect(cmdOK, &QPushButton::clicked, this, &frmChPwd::cmdOK_Click);
}

void frmChPwd::cmdOK_Click() {
    // The comparison is exact, case included: "abc" and "Abc" are refused, and nothing has been
    // written by then.
    if (txtPwd->text() != txtPwd2->text()) {
        prompt::warn(this, QStringLiteral("两次输入的密码不一致，请重新输入！"));
        return;
    }
    db::Database& d = appdb::conn();
    if (const db::Done w = adminstore::setPassword(d, name_, txtPwd->text()); !w) {
        ShowDbError(this, w);
        return;
    }
    prompt::info(this, QStringLiteral("密码修改成功！"));
    accept();
}
