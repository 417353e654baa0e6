// The actions on the member shown in the consumption panel, and the panel's opening.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/conpanel.h"
#include "core/appdb.h"
#include "members/mberread.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "sales/frmAECon.h"

void ConPanel::Open() {
    txtChaID->clear();
    txtChaID->setFocus();
    if (flashStep_ < 0) label1Style_ = Label1->styleSheet();
    flashStep_ = 0;
    flash();
}

// The prompt turns red twice, 80 ms each way, so the eye finds the card box.
void ConPanel::flash() {
    Label1->setStyleSheet(flashStep_ % 2 == 0 ? QStringLiteral("color: #ff0000;") : label1Style_);
    if (flashStep_ == 3) {
        flashStep_ = -1;
        return;
    }
    ++flashStep_;
    QTimer::singleShot(80, this, [this] {
        if (flashStep_ >= 0) flash();
    });
}

void ConPanel::setActions(bool usable, int tp) {
    cmdNewCon->setEnabled(usable && CanServe(tp));
    // Points exchange (frmDhwp) comes with a window of its own; until then it stays off.
    cmdDhsp->setEnabled(false);
    if (actionsChanged) actionsChanged();
}

bool ConPanel::memberNamed() {
    if (!nowMber_.isEmpty()) return true;
    prompt::warn(window(), QStringLiteral("没有指定会员！"));
    txtChaID->selectAll();
    txtChaID->setFocus();
    return false;
}

void ConPanel::cmdNewCon_Click() {
    if (!memberNamed()) return;
    const std::optional<mberread::Member> m = mberread::read(appdb::conn(), nowMber_);
    if (!m) {
        prompt::warn(window(), QStringLiteral("卡号不存在！"));
        return;
    }
    // The card's state as it is now: no path, the menu's shortcut included, sells to an invalid
    // or expired card.
    switch (mberread::cardState(m->state, m->chguoqi, m->guoqi, clk::today())) {
        case mberread::CardState::Invalid:
            prompt::warn(window(), QStringLiteral("此会员卡处于无效状态！"));
            return;
        case mberread::CardState::Expired:
            prompt::warn(window(), QStringLiteral("此会员卡已过期！"));
            return;
        case mberread::CardState::Valid:
            break;
    }
    // A points card is never asked for its password.
    if (nowMberTp_ != 0 && m->hasPwd && !askCardPassword()) return;
    if (nowMberTp_ == 2) {
        openCountCardConsumption();
        return;
    }
    frmAECon dlg(window());
    dlg.SetMode(true);
    modal::exec(&dlg);
}

void ConPanel::cmdDhsp_Click() {
    if (!memberNamed()) return;
    // Points exchange: frmDhwp opens here once it exists.
}

void ConPanel::cmdPs_Click() {
    if (!memberNamed()) return;
    if (!mberread::read(appdb::conn(), nowMber_)) {
        prompt::warn(window(), QStringLiteral("卡号不存在！"));
        return;
    }
    // The remark window frmMberPs opens here once it exists.
}

void ConPanel::cmdZp_Click() {
    // The photo viewer frmShowP opens here, given the member's photo path, once it exists.
}

// ---- windows of other parts ----

bool ConPanel::CanServe(int tp) {
    // Count-card consumption has a window of its own (frmJckXf), still to come: until it exists a
    // count card cannot be served from this panel.
    return tp != 2;
}

bool ConPanel::askCardPassword() {
    // The card password prompt frmPwd: true when the operator typed the card's password.
    return true;
}

void ConPanel::openCountCardConsumption() {
    // frmJckXf: SetID(nowMber_), then shown modally.
}
