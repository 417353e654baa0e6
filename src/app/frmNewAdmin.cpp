/*
 * Builds a dialog that takes a name and a password typed twice, and adds one administrator to the
 * database. The constructor lays out the fields and ties the add button to cmdAdd_Click, which
 * checks the input, looks the name up through adminstore and then writes it. A rejected input or a
 * database error leaves the dialog open for another try; only a successful write sets IsOK and
 * closes it with accept.
 */
#include "app/frmNewAdmin.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/adminforms.h"
#include "app/adminstore.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "settings/rulechecks.h"

frmNewAdmin::frmNewAdmin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNewAdmin"));
    setWindowTitle(QStringLiteral("添加管理员"));

    txtName = adminforms::textBox(this, "txtName", false);
    txtPwd = adminforms::textBox(this, "txtPwd", true);
    txtPwd2 = adminforms::textBox(this, "txtPwd2", true);
    const DialogButtons buttons = okCancelRow(
        this,
        {.okName = "cmdAdd", .okCaption = QStringLiteral("添加(&A)"), .cancelName = "dcButton1"});
    cmdAdd = buttons.ok;
    dcButton1 = buttons.cancel;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("管理员用户名："), txtName);
    form->addRow(QStringLiteral("管理员密码："), txtPwd);
    form->addRow(QStringLiteral("密码确认："), txtPwd2);
    adminforms::lay(this, form, buttons.row);

    connect(cmdAdd, &QPushButton::clicked, this, &frmNewAdmin::cmdAdd_Click);
}

void frmNewAdmin::cmdAdd_Click() {
    const QString name = rules::trimSpaces(txtName->text());
    // The trimmed name goes back into the box, so the operator sees the text that is checked and
    // stored.
    txtName->setText(name);
    if (name.isEmpty()) {
        prompt::warn(this, QStringLiteral("请填写要添加的管理员用户名！"));
        txtName->setFocus();
        return;
    }
    if (txtPwd->text() != txtPwd2->text()) {
        prompt::warn(this, QStringLiteral("两次密码输入的不一致，请重新输入！"));
        txtName->setFocus();
        return;
    }
    db::Database& d = appdb::conn();
    const auto found = adminstore::find(d, name);
    if (found.failed()) {
        ShowDbError(this, found);
        return;
    }
    // A failed lookup has already returned above, so a false result here means the name is free.
    if (found) {
        prompt::warn(this, QStringLiteral("您输入的管理员用户名已存在，请重新输入！"));
        txtName->selectAll();
        txtName->setFocus();
        return;
    }
    if (const db::Done w = adminstore::add(d, name, txtPwd->text()); !w) {
        ShowDbError(this, w);
        return;
    }
    IsOK = true;
    prompt::info(this, QStringLiteral("管理员%1添加成功！").arg(name));
    accept();
}
