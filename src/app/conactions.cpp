// The actions on the member shown in the consumption panel, and the panel's opening.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/conpanel.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "members/frmMberPs.h"
#include "members/frmPwd.h"
#include "members/frmShowP.h"
#include "members/member.h"
#include "members/memberstore.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "sales/frmAECon.h"
#include "sales/frmDhwp.h"
#include "sales/frmJckXf.h"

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

void ConPanel::setActions(bool usable) {
    cmdNewCon->setEnabled(usable);
    cmdDhsp->setEnabled(usable);
    if (actionsChanged) actionsChanged();
}

bool ConPanel::memberNamed() {
    if (!nowMber_.isEmpty()) return true;
    prompt::warn(window(), QStringLiteral("没有指定会员！"));
    txtChaID->selectAll();
    txtChaID->setFocus();
    return false;
}

QString ConPanel::cardRefusal(const Member& m) {
    const QString state = cardState(m.state, m.chguoqi, m.guoqi, clk::today());
    if (state == QStringLiteral("无效")) return QStringLiteral("此会员卡处于无效状态！");
    if (state == QStringLiteral("已过期")) return QStringLiteral("此会员卡已过期！");
    return QString();
}

std::optional<Member> ConPanel::usableMember() {
    if (!memberNamed()) return std::nullopt;
    auto m = memberstore::load(appdb::conn(), nowMber_);
    if (m.failed()) {
        ShowDbError(window(), m);
        return std::nullopt;
    }
    if (!m) {
        prompt::warn(window(), QStringLiteral("卡号不存在！"));
        return std::nullopt;
    }
    // The card's state as it is now: no path, the menu's shortcut included, serves an invalid or
    // expired card.
    if (const QString refusal = cardRefusal(*m); !refusal.isEmpty()) {
        prompt::warn(window(), refusal);
        return std::nullopt;
    }
    return std::move(*m);
}

void ConPanel::cmdNewCon_Click() {
    const std::optional<Member> m = usableMember();
    if (!m) return;
    // A points card is never asked for its password.
    if (nowMberTp_ != CardKind::Jfk && !m->pwd.isEmpty()) {
        frmPwd pwd(window());
        pwd.MberID = nowMber_;
        modal::exec(&pwd);
        if (!pwd.IsOK) return;
    }
    if (nowMberTp_ == CardKind::Jck) {
        frmJckXf jck(window());
        if (jck.SetID(nowMber_)) modal::exec(&jck);
        return;
    }
    frmAECon dlg(window());
    if (!dlg.Loaded) return;  // a failed read, shown already
    dlg.SetMode(true);
    modal::exec(&dlg);
}

void ConPanel::cmdDhsp_Click() {
    if (!usableMember()) return;
    frmDhwp dlg(window());
    modal::exec(&dlg);
}

void ConPanel::cmdPs_Click() {
    if (!memberNamed()) return;
    const auto found = memberstore::exists(appdb::conn(), nowMber_);
    if (found.failed()) {
        ShowDbError(window(), found);
        return;
    }
    if (!*found) {
        prompt::warn(window(), QStringLiteral("卡号不存在！"));
        return;
    }
    frmMberPs ps(window());
    if (!ps.Loaded) return;
    modal::exec(&ps);
}

void ConPanel::cmdZp_Click() {
    // A card that has gone shows an empty viewer.
    const auto m = memberstore::load(appdb::conn(), nowMber_);
    if (m.failed()) {
        ShowDbError(window(), m);
        return;
    }
    frmShowP viewer(window());
    viewer.SetP(m ? m->photo : QString());
    modal::exec(&viewer);
}
