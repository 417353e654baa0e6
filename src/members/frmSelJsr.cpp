/*
 * Searches members by card number or name and lets the user pick one as the referrer. A search
 * fills lvMber, and a pick copies the card number of the selected row into SelID. The list is the
 * only link between the two steps: the pick reads the number back from the row's text and makes no
 * second query.
 */
#include "members/frmSelJsr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/appdb.h"
#include "core/dberror.h"
#include "members/member.h"
#include "members/memberstore.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "platform/searchpick.h"

frmSelJsr::frmSelJsr(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelJsr"));
    setWindowTitle(QStringLiteral("选择介绍人"));
    // The lambda ties the search controls to cmdSearch_Click, which is why no connect for them
    // follows below.
    const SearchControls search =
        searchControls(this, QStringLiteral("输入卡号或姓名："), "txtIDName", "cmdSearch",
                       QStringLiteral("查询(&S)"), [this] { cmdSearch_Click(); });
    txtIDName = search.box;
    cmdSearch = search.button;
    lvMber = new ReportList(this);
    lvMber->setObjectName(QStringLiteral("lvMber"));
    lvMber->setColumns({QStringLiteral("卡号"), QStringLiteral("姓名"), QStringLiteral("当前积分")},
                       {120, 140, 90});
    const DialogButtons buttons =
        okCancelRow(this, {.okName = "cmdSel", .okCaption = QStringLiteral("选择(&S)")});
    cmdSel = buttons.ok;
    cmdCC = buttons.cancel;

    auto* top = new QVBoxLayout(this);
    top->addLayout(searchRow(search, true));
    top->addWidget(lvMber, 1);
    top->addLayout(buttons.row);
    resize(420, 360);

    connect(cmdSel, &QPushButton::clicked, this, &frmSelJsr::cmdSel_Click);
    // Double-clicking or activating a row runs the same handler as the button, so all three follow
    // the same rules.
    connect(lvMber, &ReportList::rowDoubleClicked, this, &frmSelJsr::cmdSel_Click);
    connect(lvMber, &ReportList::rowActivated, this, &frmSelJsr::cmdSel_Click);
}

void frmSelJsr::cmdSearch_Click() {
    const auto found = memberstore::findMembers(appdb::conn(), txtIDName->text(), -1);
    if (found.failed()) {
        // Clears the earlier hits, so that rows from a previous search are not left to be picked
        // under the new search text.
        lvMber->clear();
        ShowDbError(this, found);
        return;
    }
    std::vector<QStringList> rows;
    // The cells follow the column order set in the constructor. The id has to stay first, because
    // cmdSel_Click takes the row's leading text as the card number.
    for (const memberstore::Found& f : *found)
        rows.push_back({f.id, f.name, QString::number(f.scr)});
    lvMber->setRows(std::move(rows));
}

void frmSelJsr::cmdSel_Click() {
    const int row = lvMber->selectedRow();
    // A negative row means nothing is selected, and then no text is read from the list.
    if (row >= 0) {
        const QString id = lvMber->text(row);
        // The built-in walk-in card stands for customers without a card, so it is never copied
        // into SelID.
        if (id == kWalkInId)
            prompt::warn(this, QStringLiteral(
                                   "卡号0000是系统自带的无卡用户卡号，此卡号不可做为推荐人卡号！"));
        else
            SelID = id;
    }
    accept();
}
