/*
 * Offers views of what was recorded since this login and takes the decision to hand over the
 * shift. Each view button goes through one template, which checks the right, builds the view, sets
 * its start, searches and shows it modally. The handover button only sets a flag and closes the
 * dialog; openShift() returns that flag once the modal loop has ended, and the caller acts on it.
 */
#include "reports/frmChAdmin.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <type_traits>

#include "core/session.h"
#include "core/shared.h"
#include "members/member.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/modal.h"
#include "reports/frmGk.h"
#include "reports/recordviews.h"

frmChAdmin::frmChAdmin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChAdmin"));
    setWindowTitle(QStringLiteral("管理员交班"));
    lblTime = new QLabel(
        QStringLiteral("本次登陆时间：") + shortDateTime(db::toText(session().LoginTime)), this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    Frame1 = new QGroupBox(QStringLiteral("查看本次登陆后的统计信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    cmdCzkcjtj = plainButton(Frame1, "cmdCzkcjtj", QStringLiteral("储值卡充值记录"));
    cmdJckCztj = plainButton(Frame1, "cmdJckCztj", QStringLiteral("计次卡充值记录"));
    cmdJfdhtj = plainButton(Frame1, "cmdJfdhtj", QStringLiteral("积分兑换物品记录"));
    cmdJthtj = plainButton(Frame1, "cmdJthtj", QStringLiteral("商品进退货记录"));
    cmdZhtj = plainButton(Frame1, "cmdZhtj", QStringLiteral("综合统计"));
    const DialogButtons buttons =
        okCancelRow(this, {.okName = "cmdChNow",
                           .okCaption = QStringLiteral("立即交班(&E)"),
                           .cancelCaption = QStringLiteral("取消交班(&C)"),
                           .okIsDefault = false});
    cmdChNow = buttons.ok;
    cmdCC = buttons.cancel;

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(cmdCzkcjtj, 0, 0);
    grid->addWidget(cmdJckCztj, 0, 1);
    grid->addWidget(cmdJfdhtj, 1, 0);
    grid->addWidget(cmdJthtj, 1, 1);
    grid->addWidget(cmdZhtj, 2, 0, 1, 2);
    auto* top = new QVBoxLayout(this);
    top->addWidget(lblTime);
    top->addWidget(Frame1);
    top->addLayout(buttons.row);
    // Keeps the dialog at the size its contents ask for, so it cannot be resized by hand.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdCzkcjtj, &QPushButton::clicked, this, &frmChAdmin::cmdCzkcjtj_Click);
    connect(cmdJckCztj, &QPushButton::clicked, this, &frmChAdmin::cmdJckCztj_Click);
    connect(cmdJfdhtj, &QPushButton::clicked, this, &frmChAdmin::cmdJfdhtj_Click);
    connect(cmdJthtj, &QPushButton::clicked, this, &frmChAdmin::cmdJthtj_Click);
    connect(cmdZhtj, &QPushButton::clicked, this, &frmChAdmin::cmdZhtj_Click);
    connect(cmdChNow, &QPushButton::clicked, this, &frmChAdmin::cmdChNow_Click);
}

// `W` needs a constructor taking the parent, StartAt() and cmdSearch_Click(). The right is checked
// at each click and before the window is built, so a refused operator causes no query.
template <typename W>
void frmChAdmin::ShowSinceLogin() {
    if (!HasPer(Right::Reports)) {
        NoPer(this);
        return;
    }
    W w(this);
    // Decided at compile time, as a plain `if` would demand Loaded and SelectAdmin() of every `W`.
    // A failed load has already been reported by the constructor, so returning quietly is enough.
    if constexpr (std::is_same_v<W, frmGk>) {
        if (!w.Loaded) return;
        w.SelectAdmin(session().AdminName);
    }
    // The start, and for the statistics the administrator, must be set before the search, which
    // reads them from the controls. The window then opens with its results already in it.
    w.StartAt(session().LoginTime);
    w.cmdSearch_Click();
    modal::exec(&w);
}

void frmChAdmin::cmdCzkcjtj_Click() {
    ShowSinceLogin<frmRectb>();
}

void frmChAdmin::cmdJckCztj_Click() {
    ShowSinceLogin<frmJckCzTb>();
}

void frmChAdmin::cmdJfdhtj_Click() {
    ShowSinceLogin<frmExtb>();
}

void frmChAdmin::cmdJthtj_Click() {
    ShowSinceLogin<frmJttb>();
}

void frmChAdmin::cmdZhtj_Click() {
    ShowSinceLogin<frmGk>();
}

void frmChAdmin::cmdChNow_Click() {
    // Set here and nowhere else, so leaving the dialog by cancel or by its close button keeps the
    // default false.
    ChNow = true;
    accept();
}

bool openShift(QWidget* parent) {
    frmChAdmin w(parent);
    modal::exec(&w);
    // The flag is read while the window still exists on the stack; the result of the modal loop
    // itself is not needed.
    return w.ChNow;
}
