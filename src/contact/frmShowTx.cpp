/*
 * Lists the reminders due today and lets the user choose whether the list appears at each login.
 * The constructor reads that choice but shows no error itself; ShowTx reports it, then fills the
 * list and returns whether there is anything to see. readFailed_ tells a failed read from an empty
 * day. After the management window closes, the list is cleared and read again.
 */
#include "contact/frmShowTx.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "contact/frmTx.h"
#include "contact/reminder.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "platform/reportlist.h"
#include "platform/reportrows.h"

// The eight cells follow the column order set in the constructor; a change in one needs the same
// change in the other.
QStringList showTxRow(const reminderstore::Listed& l) {
    const reminderstore::Reminder& r = l.r;
    return {QString::number(r.id),
            r.mberid,
            l.name,
            reminder::modeText(r.fangshi),
            r.con,
            reminder::stateText(r.zhuangtai),
            r.jieguo,
            l.tel};
}

frmShowTx::frmShowTx(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmShowTx"));
    setWindowTitle(QStringLiteral("事件提醒"));
    lblDate = new QLabel(
        QStringLiteral("今天是 ") + clk::today().toString(QStringLiteral("yyyy年MM月dd日")), this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lvTx = new ReportList(this);
    lvTx->setObjectName(QStringLiteral("lvTx"));
    lvTx->setSelectsFirstRow(false);
    lvTx->setColumns(
        {QStringLiteral("事件编号"), QStringLiteral("会员卡号"), QStringLiteral("姓名"),
         QStringLiteral("提醒方式"), QStringLiteral("提醒内容"), QStringLiteral("状态"),
         QStringLiteral("联系结果"), QStringLiteral("联系电话")},
        {70, 90, 80, 70, 170, 60, 120, 110});
    chShowTx = new QCheckBox(QStringLiteral("每次登录时提示(&S)"), this);
    chShowTx->setObjectName(QStringLiteral("chShowTx"));
    cmdSjgl = new QPushButton(QStringLiteral("事件管理(&A)"), this);
    cmdSjgl->setObjectName(QStringLiteral("cmdSjgl"));
    // Push buttons in a dialog are auto-default, so Enter could press this one when it has the
    // focus; with this off, Enter goes to 关闭.
    cmdSjgl->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chShowTx);
    bottom->addStretch();
    bottom->addWidget(cmdSjgl);
    bottom->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->addWidget(lblDate);
    top->addWidget(lvTx, 1);
    top->addLayout(bottom);
    resize(820, 420);

    // Connected before the stored choice is set below, so that setChecked(true) already calls the
    // handler; isC is still false then and holds it back.
    connect(chShowTx, &QCheckBox::toggled, this, &frmShowTx::chShowTx_Click);
    connect(lvTx, &ReportList::readFailed, this, [this](const db::Done& why) {
        readFailed_ = true;
        ShowDbError(this, why);
    });
    connect(cmdSjgl, &QPushButton::clicked, this, &frmShowTx::cmdSjgl_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    // A failed read is told by ShowTx, which every opening of the window runs.
    const auto on = reminderstore::showAtLogin(appdb::conn());
    if (on.failed())
        presetFailure_ = on.failure();
    else
        chShowTx->setChecked(*on);
    // From here on a toggle comes from the user and is saved.
    isC = true;
}

bool frmShowTx::ShowTx() {
    // The constructor's failure stays stored, so each call stops here and no reminders are read.
    if (presetFailure_) {
        readFailed_ = true;
        ShowDbError(this, db::Done(*presetFailure_));
        return false;
    }
    // Thousands of reminders may fall due on a day: they stay packed, a row formatted when the
    // list shows it, and the first page shows at once while the rest follows between events. The
    // list is not cleared first: what it holds stays above them.
    auto rows = std::make_unique<QueryRows>(
        [](const PackedRow& r) { return showTxRow(reminderstore::listedAt(r)); });
    // The refill puts this new row source in place of the old one, so the present rows are copied
    // in first: with two held, they take 0 and 1 and the reminders follow from 2.
    for (int r = 0; r < lvTx->rowCount(); ++r) rows->insert(r, lvTx->rowCells(r));
    auto cursor =
        std::make_shared<reminderstore::ListCursor>(reminderstore::ListQuery::dueOn(clk::today()));
    // The callback runs again for later pages, after this function has returned, so it shares
    // ownership of the cursor.
    const db::Done read =
        lvTx->refillInSteps(std::move(rows), [cursor](QueryRows& into, int limit) {
            return reminderstore::nextListed(appdb::conn(), *cursor, limit, into);
        });
    // Set anew on each call. A later page that fails sets it again through the readFailed signal,
    // even after true was returned.
    readFailed_ = !read;
    if (readFailed_) {
        ShowDbError(this, read);
        return false;
    }
    return lvTx->rowCount() > 0;
}

void frmShowTx::cmdSjgl_Click() {
    {
        // The inner block destroys the management window before the list is read again. It is not
        // shown if its own loading failed.
        frmTx w(this);
        if (w.loaded()) modal::exec(&w);
    }
    // ShowTx keeps the rows it finds, so without this every reminder still due would appear twice.
    // Its result is not needed, as this window is already open.
    lvTx->clear();
    ShowTx();
}

void frmShowTx::chShowTx_Click() {
    if (!isC) return;
    if (const db::Done w = reminderstore::setShowAtLogin(appdb::conn(), chShowTx->isChecked()); !w)
        ShowDbError(this, w);
}
