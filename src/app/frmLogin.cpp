/*
 * Runs the login as a loop around the main window. Form_Load must succeed before the window is of
 * use: it loads the start-up data, fills the boxes and applies the look. A good login fills the
 * session, hides this window and opens a main window; that window's handedOver signal leads back
 * through Form_Load to a fresh login. Leaving without a main window ends the program.
 */
#include "app/frmLogin.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/adminstore.h"
#include "app/frmMain.h"
#include "app/skin.h"
#include "app/startup.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "core/password.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/passwordbox.h"
#include "platform/prompt.h"

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("澄峦会员管理系统 - 管理员登陆"));
    setWindowIcon(QApplication::windowIcon());

    auto* banner = new QLabel(QStringLiteral("澄峦会员管理系统"), this);
    banner->setObjectName(QStringLiteral("lblBanner"));
    banner->setAlignment(Qt::AlignCenter);
    QFont f = banner->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    banner->setFont(f);

    lblAdminID = new QLabel(QStringLiteral("管理员账号:"), this);
    lblAdminID->setObjectName(QStringLiteral("lblAdminID"));
    comAdminID = new QComboBox(this);
    comAdminID->setObjectName(QStringLiteral("comAdminID"));
    // The name may be typed as well as picked; NoInsert keeps typed names out of the list.
    comAdminID->setEditable(true);
    comAdminID->setInsertPolicy(QComboBox::NoInsert);
    comAdminID->setCompleter(nullptr);  // the name logged in is the name typed, never a completion
    comAdminID->setMinimumWidth(200);
    lblAdminPWD = new QLabel(QStringLiteral("管理员密码:"), this);
    lblAdminPWD->setObjectName(QStringLiteral("lblAdminPWD"));
    txtAdminPWD = new QLineEdit(this);
    txtAdminPWD->setObjectName(QStringLiteral("txtAdminPWD"));
    PasswordBox(txtAdminPWD);
    lblAdminID->setBuddy(comAdminID);
    lblAdminPWD->setBuddy(txtAdminPWD);

    // Cancel rejects, and rejecting the login is leaving it (cmdExit_Click).
    const DialogButtons buttons = okCancelRow(
        this,
        {.okName = "cmdLogin", .okCaption = QStringLiteral("登陆(&L)"), .cancelName = "cmdExit"});
    cmdLogin = buttons.ok;
    cmdExit = buttons.cancel;

    auto* form = new QFormLayout;
    form->addRow(lblAdminID, comAdminID);
    form->addRow(lblAdminPWD, txtAdminPWD);
    auto* top = new QVBoxLayout(this);
    top->addWidget(banner);
    top->addSpacing(8);
    top->addLayout(form);
    top->addSpacing(8);
    top->addLayout(buttons.row);
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(comAdminID, txtAdminPWD);
    setTabOrder(txtAdminPWD, cmdLogin);
    setTabOrder(cmdLogin, cmdExit);

    connect(cmdLogin, &QPushButton::clicked, this, &frmLogin::cmdLogin_Click);
}

bool frmLogin::Form_Load() {
    const auto data = startup::load();
    if (data.failed()) {
        // The program ends after the message: it leaves nothing behind, even if it is killed
        // while the message shows.
        appdb::close();
        prompt::error(this, data.error());
        return false;
    }
    // This runs again after each handover, so the old names are cleared first; otherwise the list
    // would grow by a second set.
    comAdminID->clear();
    comAdminID->addItems(data->adminNames);
    comAdminID->setEditText(QStringLiteral("admin"));
    txtAdminPWD->clear();
    // SetSkin takes no arguments, so the look just loaded goes into the session before the call.
    Session& s = session();
    s.UiIndex = data->uiIndex;
    s.AeroOn = data->aeroOn;
    SetSkin();
    comAdminID->setFocus();
    return true;
}

void frmLogin::cmdLogin_Click() {
    const QString name = comAdminID->currentText();
    const auto row = adminstore::find(appdb::conn(), name);
    if (row.failed()) {  // never "wrong password"
        ShowDbError(this, row);
        return;
    }
    // The row is tested first because row->pwd exists only when one was found. An unknown name and
    // a wrong password get the same message, so the answer does not tell which was wrong.
    if (!row || !password::adminAccepts(txtAdminPWD->text(), row->pwd)) {
        LoginFail();
        return;
    }
    // A hash made with fewer rounds than today's is made again; failing that, the old one still
    // serves.
    if (password::needsRehash(row->pwd))
        (void)adminstore::upgradePassword(appdb::conn(), row->name, row->pwd, txtAdminPWD->text());
    // Filled before the main window is made: its Form_Load reads the name and login time for the
    // title and status bar.
    Session& s = session();
    s.AdminName = name;
    s.AdminPer = row->per;
    s.LoginTime = clk::now();
    hide();
    // Made without a parent; it deletes itself on closing, and the QPointer main_ then becomes
    // null by itself.
    main_ = new frmMain();
    connect(main_, &frmMain::handedOver, this, &frmLogin::ShiftHandedOver);
    main_->Form_Load();
}

// Called from inside the old window's HandOver, when that window has closed but is not yet
// deleted. Dropping main_ at once lets cmdExit_Click quit the program again. Closing also shut the
// database connection, so Form_Load has to succeed before the window shows.
void frmLogin::ShiftHandedOver() {
    main_ = nullptr;
    settingsHolder().clear();
    if (!Form_Load()) {
        QCoreApplication::quit();
        return;
    }
    show();
    raise();
    activateWindow();
}

void frmLogin::LoginFail() {
    prompt::warn(this, QStringLiteral("您输入的管理员账号或密码有误！"));
    txtAdminPWD->clear();
    txtAdminPWD->setFocus();
}

// With a main window alive this only hides the login window; without one, the program ends.
void frmLogin::cmdExit_Click() {
    hide();
    if (!main_) QCoreApplication::quit();
}

// Escape and the title bar's close button arrive here as well, so every way of dismissing the
// dialog acts like the exit button.
void frmLogin::reject() {
    cmdExit_Click();
}
