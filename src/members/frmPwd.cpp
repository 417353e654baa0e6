/*
 * Checks a typed password against the one stored for MberID and reports the result in IsOK. The
 * stored value is read afresh at each press of OK, and a match closes the dialog. A read error, a
 * missing card or a wrong password leaves it open with IsOK unchanged.
 */
#include "members/frmPwd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "core/password.h"
#include "members/memberstore.h"
#include "platform/controls.h"
#include "platform/passwordbox.h"
#include "platform/prompt.h"

frmPwd::frmPwd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPwd"));
    setWindowTitle(QStringLiteral("会员卡密码"));
    txtPwd = new QLineEdit(this);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    PasswordBox(txtPwd);
    const DialogButtons buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;
    auto* label = new QLabel(QStringLiteral("请输入会员卡密码："), this);
    label->setBuddy(txtPwd);
    auto* top = new QVBoxLayout(this);
    top->addWidget(label);
    top->addWidget(txtPwd);
    top->addLayout(buttons.row);
    top->setSizeConstraint(QLayout::SetFixedSize);
    txtPwd->setMinimumWidth(240);
    connect(cmdOK, &QPushButton::clicked, this, &frmPwd::cmdOK_Click);
}

void frmPwd::cmdOK_Click() {
    db::Database& d = appdb::conn();
    const auto stored = memberstore::cardPassword(d, MberID);
    // Has to be told apart from an empty result: a failure is shown to the user, while an empty
    // result must not be dereferenced below.
    if (stored.failed()) {
        ShowDbError(this, stored);
        return;
    }
    if (!stored) return;  // the card is gone: nothing to check against
    // Rehashing waits for a match, since only then is the typed text known to be the password the
    // new hash must stand for.
    if (password::verify(txtPwd->text(), *stored)) {
        // A hash made with fewer rounds than today's is made again; failing that, the old one
        // still serves.
        if (password::needsRehash(*stored))
            (void)memberstore::upgradeCardPassword(d, MberID, *stored,
                                                   password::hash(txtPwd->text()));
        // Nothing in this class sets IsOK back to false, so a dialog that has matched once should
        // not be used to ask again.
        IsOK = true;
        accept();
        return;
    }
    prompt::warn(this, QStringLiteral("密码错误！"));
    // Selecting the wrong entry lets the next keystroke replace it.
    txtPwd->selectAll();
    txtPwd->setFocus();
}
