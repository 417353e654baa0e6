/*
 * Logs in to an SMS service, gathers members with a phone number in a checkable list and sends one
 * message to each checked row, one request at a time. An accepted login fills the session and
 * PwdMd5, and the send builds its requests from both. Login and send each put their http::Client
 * in requests_ while they wait, which is how a stop or a closing window reaches the request.
 * Events run during those waits, so both lock controls first, and the send tests IsStop and the
 * client before each row.
 */
#include "contact/frmDx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <memory>

#include "contact/httpget.h"
#include "contact/smsrules.h"
#include "contact/smsstore.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "core/install.h"
#include "core/session.h"
#include "core/shared.h"
#include "members/member.h"
#include "members/memberstore.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/modal.h"
#include "platform/progress.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "platform/reportrows.h"
#include "platform/searchpick.h"

namespace {
// The search offers at most this many members, the walk-in card counted.
constexpr int kSearchLimit = 17;
}  // namespace

frmDx::frmDx(QWidget* parent) : QDialog(parent) {
    build();
    // Form_Load sets and reads the widgets, so it must run after build has created them.
    Form_Load();
}

void frmDx::Form_Load() {
    IsStop = false;
    comSex->setCurrentIndex(0);
    comTp->setCurrentIndex(0);
    dtQian->setDate(clk::today());
    dtHou->setDate(clk::today());
    const Session& s = session();
    // An account kept from an earlier login takes the same path as a click on the button. The
    // window is not visible yet, which makes fetch choose its progress-window branch.
    if (!s.DxUser.isEmpty()) {
        txtID->setText(s.DxUser);
        txtPwd->setText(s.DxPwd);
        cmdLogin_Click();
    }
}

std::optional<QByteArray> frmDx::fetch(http::Client& client, const QByteArray& url) {
    // With the window on screen no progress window is needed: the callers have locked their
    // controls, and this get handles events while it waits, so 停止 and closing still work.
    if (isVisible()) return client.get(url, install::smsTimeoutMs(), true);
    // The login on opening, before the window shows: the operator's clicks wait, since nothing
    // else of the program may run under the half-built window; past a moment a progress window
    // says why, and its 取消 ends the request.
    Working waiting(parentWidget(), windowTitle(), QStringLiteral("正在登陆短信平台……"),
                    [&client] { client.cancel(); });
    return client.get(url, install::smsTimeoutMs(), [&waiting] { waiting.pump(); });
}

// One value drives both panels, so they cannot both show. cmdSend_Click also reads picLogin as its
// test for being logged in.
void frmDx::showLoggedIn(bool on) {
    picLogin->setVisible(!on);
    picInfo->setVisible(on);
}

void frmDx::status(const QString& text) {
    StBar->showMessage(text);
}

// ---- login ----

void frmDx::cmdLogin_Click() {
    if (txtID->text().isEmpty()) {
        prompt::warn(this, QStringLiteral("账号不能为空！"));
        txtID->setFocus();
        return;
    }
    if (txtPwd->text().isEmpty()) {
        prompt::warn(this, QStringLiteral("密码不能为空！"));
        txtPwd->setFocus();
        return;
    }
    // No second login can start while this one waits for its answer.
    auto enableLogin = [this](bool on) {
        QWidget* const controls[] = {cmdLogin, txtID, txtPwd};
        for (QWidget* w : controls) w->setEnabled(on);
    };
    enableLogin(false);
    // Copied before the wait, so the session later gets exactly the account and password that were
    // sent.
    const QString account = txtID->text();
    const QString password = txtPwd->text();
    const QString digest = sms::passwordDigest(password);
    // Declared outside the inner block because cancelled() is asked after it. The block puts
    // requests_ back to null before any message box opens.
    http::Client client;
    std::optional<QByteArray> body;
    {
        const QScopedValueRollback busy(requests_, &client);
        body = fetch(client, sms::loginUrl(install::smsBaseUrl(), account, digest));
    }
    enableLogin(true);
    // The window closed, the program ends, or the login on opening was stopped: the window
    // opens logged out, with nothing to say.
    if (client.cancelled()) return;

    // Only a wrong account and a count matter to a login; other answers, such as NoneLeft or
    // NetworkError, share the network message.
    switch (sms::classify(body)) {
        case sms::Answer::WrongAccount:
            prompt::warn(this, QStringLiteral("账号或密码不正确！"));
            break;
        case sms::Answer::Count:
            // The session is written only for an accepted login; a refused or stopped one leaves
            // what it held.
            session().DxUser = account;
            session().DxPwd = password;
            PwdMd5 = digest;
            showLoggedIn(true);
            lblID->setText(QStringLiteral("账号：") + account);
            // The dereference relies on a rule between the two functions: when classify says
            // Count, messagesLeft finds a number in the same body.
            lblNum->setText(*sms::messagesLeft(body) + QStringLiteral("条"));
            break;
        default:
            prompt::warn(this, QStringLiteral("登陆失败！网络错误！"));
            break;
    }
}

// Nothing is sent to the service. Emptying DxUser is what keeps the next opening from logging in
// by itself, as Form_Load tests it.
void frmDx::cmdExit_Click() {
    session().DxUser.clear();
    session().DxPwd.clear();
    PwdMd5.clear();
    txtID->clear();
    txtPwd->clear();
    showLoggedIn(false);
    txtID->setFocus();
}

void frmDx::cmdRec_Click() {
    // The button sits in picInfo, which shows only after a login has stored DxUser.
    OpenUrl(QString::fromLatin1(sms::recPageUrl(install::smsBaseUrl(), session().DxUser)));
}

void frmDx::cmdChDxPwd_Click() {
    OpenUrl(QString::fromLatin1(sms::chpwdPageUrl(install::smsBaseUrl(), session().DxUser)));
}

// ---- recipients ----

sms::FilterInputs frmDx::filterInputs() const {
    sms::FilterInputs in;
    in.shengri = chShengri->isChecked();
    in.haiyou = txtHaiyou->text();
    in.xiaofei = chXiaofei->isChecked();
    in.yuan = txtYuan->text();
    in.qian = chQian->isChecked();
    in.dtQian = dtQian->date();
    in.hou = chHou->isChecked();
    in.dtHou = dtHou->date();
    in.sexIndex = comSex->currentIndex();
    in.tpIndex = comTp->currentIndex();
    in.tian = chTian->isChecked();
    in.tianText = txtTian->text();
    in.jifen = chJifei->isChecked();
    in.jfStart = txtJfStart->text();
    in.jfEnd = txtJfEnd->text();
    return in;
}

void frmDx::cmdFind_Click() {
    // One date serves both the filter and the cursor, so a search begun at midnight cannot mix two
    // days.
    const QDate today = clk::today();
    // The first page shows at once, the rest follows between events; every row comes checked.
    auto cursor =
        std::make_shared<smsstore::RecipientCursor>(sms::readFilter(filterInputs(), today), today);
    // The list keeps this callback for the later pages, so the cursor is shared: it must outlive
    // this function and remember where the last page ended.
    const db::Done read =
        lvMber->refillInSteps(smsstore::newRecipientRows(), [cursor](QueryRows& rows, int limit) {
            return smsstore::nextRecipients(appdb::conn(), *cursor, limit, rows);
        });
    // A failure returned here empties the list. One in a later page arrives through
    // ReportList::readFailed, connected in build.
    if (!read) {
        lvMber->clear();
        ShowDbError(this, read);
    }
}

void frmDx::cmdShowAll_Click() {
    // Only the check boxes and the two combo boxes are reset; typed numbers and dates stay as they
    // are. The refill replaces the list, so members added singly go with it.
    for (QCheckBox* c : {chShengri, chXiaofei, chQian, chHou, chTian, chJifei})
        c->setChecked(false);
    comSex->setCurrentIndex(0);
    comTp->setCurrentIndex(0);
    cmdFind_Click();
}

void frmDx::cmdSearch_Click() {
    lvSel->clear();
    // The walk-in card is dropped after the limit has been applied: if it is among 17 hits, 16 are
    // offered.
    const auto found = memberstore::findMembers(appdb::conn(), txtIDName->text(), kSearchLimit);
    if (found.failed()) {
        picSel->hide();
        ShowDbError(this, found);
        return;
    }
    std::vector<QStringList> rows;
    for (const memberstore::Found& f : *found)
        if (f.id != kWalkInId) rows.push_back({f.id, f.name, kindName(f.tp)});
    // Copied before the move below gives the rows away. A single hit is added at once without a
    // choice.
    const QString first = rows.empty() ? QString() : rows.front().front();
    const int n = pick_->offer(std::move(rows));
    if (n == 1)
        AddMberToList(first);
    else if (n == 0)
        prompt::warn(this, QStringLiteral("查找的会员不存在！"));
}

void frmDx::cmdSelOK_Click() {
    // With no row selected nothing is added, yet the panel closes.
    const int row = lvSel->selectedRow();
    if (row >= 0) AddMberToList(lvSel->text(row));
    picSel->hide();
}

void frmDx::cmdSelCC_Click() {
    picSel->hide();
}

void frmDx::AddMberToList(const QString& id) {
    lvMber->readToEnd();  // the member may be in a page still to come
    // A member already listed keeps its row and its check mark; a second row would send the
    // message twice.
    if (lvMber->findRow(id) >= 0) return;
    const db::Read<Member> m = memberstore::load(appdb::conn(), id);
    if (m.failed()) {
        ShowDbError(this, m);
        return;
    }
    // An unknown card, or a member without a phone number, adds no row and shows no message.
    if (!m || m->tel.isEmpty()) return;
    const int row =
        lvMber->addRow(sms::recipientRow({m->id, m->name, m->tel, m->tp, m->scr, m->addr}));
    lvMber->setChecked(row, true);
}

void frmDx::cmdSelAll_Click() {
    lvMber->setAllChecked(true);
}

void frmDx::cmdFxxz_Click() {
    lvMber->invertChecks();
}

// ---- the message and the send ----

void frmDx::cmdIName_Click() {
    txtCon->insertPlainText(QStringLiteral("#姓名#"));
    txtCon->setFocus();
}

void frmDx::cmdClear_Click() {
    txtCon->clear();
    txtCon->setFocus();
}

void frmDx::cmdStop_Click() {
    IsStop = true;
    // The request under way ends too: a service that never answers is not waited for.
    if (requests_) requests_->cancel();
}

void frmDx::EnableCtrls(bool enable) {
    // The panel's own buttons are not in the array below, so it is closed; a choice made there
    // could add a row during a send.
    picSel->hide();
    QWidget* const inputs[] = {cmdRec,     cmdExit,   chShengri, chXiaofei, chQian,    chHou,
                               chTian,     chJifei,   txtHaiyou, txtYuan,   txtTian,   txtJfStart,
                               txtJfEnd,   dtQian,    dtHou,     comSex,    comTp,     cmdFind,
                               cmdShowAll, txtIDName, cmdSearch, lvMber,    cmdSelAll, cmdFxxz,
                               txtCon,     cmdIName,  cmdClear,  cmdSend};
    for (QWidget* w : inputs) w->setEnabled(enable);
    cmdStop->setEnabled(!enable);
}

void frmDx::cmdSend_Click() {
    // isHidden tells whether the panel itself was hidden, whereas isVisible would also depend on
    // the window being on screen.
    if (!picLogin->isHidden()) {
        prompt::warn(this, QStringLiteral("请先登陆短信平台！"));
        return;
    }
    if (txtCon->toPlainText().isEmpty()) {
        prompt::warn(this, QStringLiteral("短信内容不能为空！"));
        txtCon->setFocus();
        return;
    }
    IsStop = false;
    int sent = 0;
    // Locked before the rest is read and counted, so rows and checks stay as counted. Each return
    // after this point must call EnableCtrls(true).
    EnableCtrls(false);
    lvMber->readToEnd();  // the send goes over the whole list
    int total = 0;
    const int rows = lvMber->rowCount();
    for (int r = 0; r < rows; ++r) total += lvMber->isChecked(r) ? 1 : 0;
    if (total == 0) {
        EnableCtrls(true);
        prompt::warn(this, QStringLiteral("您没有指定任何会员！"));
        return;
    }
    const QString text = txtCon->toPlainText();
    http::Client client;  // one for the whole list
    // Declared after client, so it is undone first and requests_ never points to a destroyed
    // client.
    const QScopedValueRollback busy(requests_, &client);
    for (int r = 0; r < rows; ++r) {
        // Each request handled the events while it waited: a stop asked for meanwhile (or the
        // window closing, or the program's end) ends the send before this row.
        if (IsStop || client.cancelled()) {
            status(QString());
            EnableCtrls(true);
            return;
        }
        if (!lvMber->isChecked(r)) continue;
        // The number and the name as the list shows them, not read again.
        const QString mobile = lvMber->text(r, 2);
        // `sent` counts requests begun, failed ones too. With three checked rows the status gets
        // 0, 1 and 2 with a total of 3.
        status(sms::sendingStatus(sent, total, mobile));
        ++sent;
        const std::optional<QByteArray> body =
            fetch(client, sms::sendUrl(install::smsBaseUrl(), session().DxUser, PwdMd5, mobile,
                                       sms::personalText(text, lvMber->text(r, 1))));
        QString stop;  // the message that ends the send
        // `continue` here belongs to the for loop: after Count or Failed the next row follows. The
        // other cases concern the account or the connection rather than one number, so they leave
        // the switch and end the send.
        switch (sms::classify(body)) {
            case sms::Answer::Count:
                lblNum->setText(*sms::messagesLeft(body) + QStringLiteral("条"));
                continue;
            case sms::Answer::Failed:
                status(QStringLiteral("向") + mobile + QStringLiteral("发送失败！"));
                continue;
            case sms::Answer::WrongAccount:
                status(QStringLiteral("您的账号或密码错误。"));
                stop = QStringLiteral("账号或密码错误！");
                break;
            case sms::Answer::NoneLeft:
                status(QStringLiteral("您账户里的短信数量已不足。"));
                stop = QStringLiteral("您账户里的短信数量已不足！");
                break;
            case sms::Answer::NetworkError:
                status(QStringLiteral("网络错误。"));
                stop = QStringLiteral("网络错误！");
                break;
        }
        if (client.cancelled()) {  // the request was ended here: no answer to tell of
            status(QString());
            EnableCtrls(true);
            return;
        }
        // The controls come back after the box is answered, so no second send can start behind it.
        prompt::warn(this, stop);
        EnableCtrls(true);
        return;
    }
    status(QStringLiteral("发送完毕！"));
    EnableCtrls(true);
}

// QDialog's close event calls reject as well, so the title bar's close button comes this way. A
// waiting login or send is still on the stack; once its get returns, it finds the client cancelled
// and leaves quietly.
void frmDx::reject() {
    if (requests_) {
        IsStop = true;
        requests_->cancel();
    }
    QDialog::reject();
}

void openSms(QWidget* parent) {
    frmDx w(parent);
    modal::exec(&w);
}
