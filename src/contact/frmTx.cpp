/*
 * Builds the window that lists reminders and handles searching, adding, editing and deleting them.
 * The constructor reads the login setting and then loads today's reminders; a failure on the
 * setting leaves the window unloaded. Every fill of the list goes through ShowTxList, which keeps
 * its query in TxSql so that the handlers can show the same selection again after a change.
 * FormLoaded is set as the constructor's last step, and until then the check box writes nothing.
 */
#include "contact/frmTx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "contact/frmAddTx.h"
#include "contact/frmEditTx.h"
#include "contact/reminder.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "members/member.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "platform/reportrows.h"

// The cells stand in the order of the headings passed to setColumns, fourteen of each, so a column
// is added or moved in both places. Cell 0 has to stay the reminder's number: editing and deleting
// read it back from the list.
QStringList txListRow(const reminderstore::Listed& l) {
    const reminderstore::Reminder& r = l.r;
    return {QString::number(r.id),
            r.mberid,
            l.name,
            reminder::stateText(r.zhuangtai),
            reminder::modeText(r.fangshi),
            reminder::timeText(r.fangshi, r.shijian),
            r.con,
            r.jieguo,
            r.theadmin,
            shortDate(stampDate(l.bday)),
            l.tel,
            l.email,
            l.addr,
            l.ps};
}

frmTx::frmTx(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTx"));
    setWindowTitle(QStringLiteral("事件提醒管理"));
    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    comLx = new QComboBox(this);
    comLx->setObjectName(QStringLiteral("comLx"));
    // cmdFind_Click casts the chosen index straight to ListQuery::State, so the order here must
    // match that enum's values: 未联系, for instance, is passed on as 1.
    comLx->addItems({QStringLiteral("无限制"), QStringLiteral("未联系"), QStringLiteral("已联系")});
    cmdFind = plainButton(this, "cmdFind", QStringLiteral("查找(&F)"));
    lvTx = new ReportList(this);
    lvTx->setObjectName(QStringLiteral("lvTx"));
    lvTx->setColumns(
        {QStringLiteral("编号"), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
         QStringLiteral("状态"), QStringLiteral("提醒方式"), QStringLiteral("提醒时间"),
         QStringLiteral("提醒内容"), QStringLiteral("联系结果"), QStringLiteral("操作管理员"),
         QStringLiteral("出生日期"), QStringLiteral("联系电话"), QStringLiteral("电子邮件"),
         QStringLiteral("联系地址"), QStringLiteral("会员其他信息")},
        {50, 90, 80, 60, 70, 90, 160, 120, 80, 90, 100, 120, 140, 140});
    cmdAddTx = plainButton(this, "cmdAddTx", QStringLiteral("添加提醒事件(&A)"));
    cmdEditTx = plainButton(this, "cmdEditTx", QStringLiteral("修改提醒事件(&E)"));
    cmdDelTx = plainButton(this, "cmdDelTx", QStringLiteral("删除提醒事件(&D)"));
    chShowTx = new QCheckBox(QStringLiteral("登陆时显示提醒"), this);
    chShowTx->setObjectName(QStringLiteral("chShowTx"));
    cmdOK = plainButton(this, "cmdOK", QStringLiteral("确定(&O)"));
    cmdOK->setDefault(true);

    auto* search = new QHBoxLayout;
    auto* idLabel = new QLabel(QStringLiteral("卡号："), this);
    idLabel->setBuddy(txtID);
    search->addWidget(idLabel);
    search->addWidget(txtID);
    search->addWidget(comLx);
    search->addWidget(cmdFind);
    search->addStretch();
    auto* actions = new QHBoxLayout;
    actions->addWidget(cmdAddTx);
    actions->addWidget(cmdEditTx);
    actions->addWidget(cmdDelTx);
    actions->addSpacing(12);
    actions->addWidget(chShowTx);
    actions->addStretch();
    actions->addWidget(cmdOK);
    auto* top = new QVBoxLayout(this);
    top->addLayout(search);
    top->addWidget(lvTx, 1);
    top->addLayout(actions);
    resize(900, 480);

    // Enter in a line edit of a QDialog normally presses the default button, here cmdOK, which
    // would close the window instead of searching.
    EnterRuns(txtID, [this] { cmdFind_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, &frmTx::cmdFind_Click);
    connect(cmdAddTx, &QPushButton::clicked, this, &frmTx::cmdAddTx_Click);
    connect(cmdEditTx, &QPushButton::clicked, this, &frmTx::cmdEditTx_Click);
    connect(lvTx, &ReportList::listDoubleClicked, this, &frmTx::cmdEditTx_Click);
    connect(cmdDelTx, &QPushButton::clicked, this, &frmTx::cmdDelTx_Click);
    // Pages after the first are read once ShowTxList has returned, so their failures arrive by
    // this signal and not through its result.
    connect(lvTx, &ReportList::readFailed, this,
            [this](const db::Done& why) { ShowDbError(this, why); });
    connect(chShowTx, &QCheckBox::toggled, this, &frmTx::chShowTx_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Presetting the box writes nothing: only later clicks do.
    const auto on = reminderstore::showAtLogin(appdb::conn());
    // The message belongs to the parent because this window is not on screen yet. Returning here
    // leaves FormLoaded false, which is how loaded() tells the caller not to open it.
    if (on.failed()) {
        ShowDbError(parent, on);
        return;
    }
    chShowTx->setChecked(*on);
    ShowTxList(reminderstore::ListQuery::dueOn(clk::today()));
    // This has to follow setChecked: the toggled signal is already connected, so ticking the box
    // runs chShowTx_Click, which would otherwise write back the value just read. A failed list
    // read is reported by ShowTxList and does not stop the window from counting as loaded.
    FormLoaded = true;
}

void frmTx::ShowTxList(const reminderstore::ListQuery& q) {
    // Stored before the read, so a later refresh repeats the latest query even if this read fails.
    // The handlers pass TxSql itself, in which case q and TxSql are the same object.
    TxSql = q;
    // Thousands of reminders stay packed, a row formatted when the list shows it; the first page
    // shows at once, the rest follows between events.
    auto rows = std::make_unique<QueryRows>(
        [](const PackedRow& r) { return txListRow(reminderstore::listedAt(r)); });
    rows->setVerbatim(0, 0);  // the reminder's number, which an edit looks for again
    // Shared with the lambda below, the cursor outlives this call for as long as the list keeps
    // that lambda, and each page goes on from where the last one stopped.
    auto cursor = std::make_shared<reminderstore::ListCursor>(q);
    const db::Done read =
        lvTx->refillInSteps(std::move(rows), [cursor](QueryRows& into, int limit) {
            return reminderstore::nextListed(appdb::conn(), *cursor, limit, into);
        });
    if (!read) ShowDbError(this, read);
}

void frmTx::cmdFind_Click() {
    using State = reminderstore::ListQuery::State;
    ShowTxList(
        reminderstore::ListQuery::search(txtID->text(), static_cast<State>(comLx->currentIndex())));
}

void frmTx::cmdAddTx_Click() {
    frmAddTx w(this);
    modal::exec(&w);
    // Runs however the dialog was closed. A new reminder that the current query does not match
    // stays out of the list.
    ShowTxList(TxSql);
}

void frmTx::cmdEditTx_Click() {
    const int row = lvTx->selectedRow();
    if (row < 0) return;
    // Taken before the refill, since the row index may point at another reminder afterwards; the
    // number still identifies this one.
    const QString id = lvTx->text(row, 0);
    {
        frmEditTx w(this);
        // When the reminder cannot be set, the dialog is never opened and the list stays as it is.
        if (!w.SetTxID(id)) return;
        modal::exec(&w);
    }
    ShowTxList(TxSql);
    lvTx->readToEnd();  // the edited row may be in a page still to come
    const int again = lvTx->findRow(id);
    // The reminder may be missing now, for example when the edit took it out of the query; then no
    // row is selected again.
    if (again >= 0) lvTx->selectRow(again);
}

void frmTx::cmdDelTx_Click() {
    const int row = lvTx->selectedRow();
    if (row < 0) return;
    if (!prompt::ask(this, QStringLiteral("您确实要删除选中提醒事件吗？"),
                     QStringLiteral("删除确认"), true))
        return;
    // The number is turned back from the text of cell 0. If the delete fails, the list is not read
    // again and keeps its rows.
    if (const db::Done w = reminderstore::remove(appdb::conn(), lvTx->text(row, 0).toLongLong());
        !w) {
        ShowDbError(this, w);
        return;
    }
    ShowTxList(TxSql);
}

void frmTx::chShowTx_Click() {
    if (!FormLoaded) return;
    if (const db::Done w = reminderstore::setShowAtLogin(appdb::conn(), chShowTx->isChecked()); !w)
        ShowDbError(this, w);
}
