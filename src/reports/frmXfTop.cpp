/*
 * Shows a ranking of members by amount spent in a modal window. openRanking() builds the window,
 * runs Form_Load() to fill the list while the window is still hidden, and opens it only if that
 * succeeded. Errors are reported inside Form_Load(), so a false result needs no further message.
 */
#include "reports/frmXfTop.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "platform/db.h"
#include "platform/modal.h"
#include "platform/progress.h"
#include "platform/reportlist.h"
#include "reports/reportstore.h"

frmXfTop::frmXfTop(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmXfTop"));
    setWindowTitle(QStringLiteral("会员消费排行榜"));
    lvTop = new ReportList(this);
    lvTop->setObjectName(QStringLiteral("lvTop"));
    lvTop->setColumns(
        {QStringLiteral("卡号"), QStringLiteral("姓名"), QStringLiteral("累计消费金额（元）")},
        {120, 120, 150});
    // The waiting notice stands above the list until Form_Load() succeeds and hides it.
    picTjz = new QFrame(this);
    picTjz->setObjectName(QStringLiteral("picTjz"));
    picTjz->setFrameShape(QFrame::StyledPanel);
    auto* wait = new QLabel(QStringLiteral("请稍后，数据统计中..."), picTjz);
    auto* waitLayout = new QHBoxLayout(picTjz);
    waitLayout->addWidget(wait);
    lblNote = new QLabel(QStringLiteral("提示：以上排名不包含计次卡会员。"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter closes the window, as there is nothing else to confirm.
    cmdClose->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblNote);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->addWidget(picTjz);
    top->addWidget(lvTop, 1);
    top->addLayout(bottom);
    resize(460, 520);

    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmXfTop::Form_Load() {
    // The recompute runs whole before the window shows; past a moment a progress window says so
    // and keeps the program answering, and no click reaches anything else meanwhile.
    db::Done ranked;
    {
        // The progress window belongs to the parent, since this dialog is not on screen yet.
        Working working(parentWidget(), windowTitle(), QStringLiteral("请稍后，数据统计中..."));
        // Destroyed before `working`, which its callback uses.
        const db::Pumping turns(appdb::conn(), [&working] { working.pump(); });
        // The callback returns nothing to refill(), so the outcome of the query is carried out
        // through `ranked`, which is declared outside the block to be checked after the progress
        // window has gone.
        lvTop->refill(reportstore::newRankingRows(), [&ranked](QueryRows& rows) {
            ranked = reportstore::rankInto(appdb::conn(), rows);
        });
    }
    if (!ranked) {
        // A query can fail after some rows have arrived; clearing the list keeps a partial ranking
        // from standing as a whole one.
        lvTop->clear();
        ShowDbError(this, ranked);
        return false;
    }
    picTjz->hide();
    return true;
}

void openRanking(QWidget* parent) {
    frmXfTop w(parent);
    if (w.Form_Load()) modal::exec(&w);
}
