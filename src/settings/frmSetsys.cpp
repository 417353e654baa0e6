/*
 * Lets the operator edit all settings on a work copy and saves them together. The constructor
 * copies the cached settings, builds the tabs, reads the gifts afresh and calls ShowSettings to
 * fill the controls. Lists and the backup folder are changed in work directly, while boxes and
 * check marks are gathered by ReadControls when OK is pressed. Then Validate tests work and
 * settingsstore::save writes it. Until that point nothing is stored, so leaving the window drops
 * the edits.
 */
#include "settings/frmSetsys.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/appdb.h"
#include "core/dberror.h"
#include "core/settingsstore.h"
#include "core/shared.h"
#include "platform/controls.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "platform/reportlist.h"
#include "settings/frmSpjf.h"
#include "settings/rulechecks.h"

namespace {

// Redraws a list, keeping the selected row where it was; after the last row was deleted, the new
// last row.
void refill(ReportList* list, std::vector<QStringList> rows) {
    // Read before setRows replaces the rows. If the last of four rows (index 3) was deleted, three
    // remain and min(3, 2) selects index 2.
    const int selected = list->selectedRow();
    list->setRows(std::move(rows));
    if (selected > 0 && list->rowCount() > 0)
        list->selectRow(std::min(selected, list->rowCount() - 1));
}

}  // namespace

frmSetsys::frmSetsys(QWidget* parent) : QDialog(parent), work(settings()) {
    setObjectName(QStringLiteral("frmSetsys"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    setWindowIcon(QApplication::windowIcon());

    tabSet = new QTabWidget(this);
    tabSet->setObjectName(QStringLiteral("tabSet"));
    tabSet->addTab(BuildBasicTab(), QStringLiteral("基本信息设置"));
    tabSet->addTab(BuildLevelTab(), QStringLiteral("积分卡设置"));
    tabSet->addTab(BuildCzkTab(), QStringLiteral("储值卡设置"));
    tabSet->addTab(BuildJckTab(), QStringLiteral("计次卡设置"));
    tabSet->addTab(BuildGiftTab(), QStringLiteral("积分兑换商品设置"));

    const DialogButtons buttons = okCancelRow(this, {.cancelName = "dcButton1"});
    cmdOK = buttons.ok;
    dcButton1 = buttons.cancel;
    auto* top = new QVBoxLayout(this);
    top->addWidget(tabSet, 1);
    top->addLayout(buttons.row);
    resize(700, 600);

    connect(cmdOK, &QPushButton::clicked, this, &frmSetsys::cmdOK_Click);
    // The controls connected from here on must exist already, so the tabs are built first.
    connect(dcButton2, &QPushButton::clicked, this, &frmSetsys::dcButton2_Click);
    connect(chAutobak, &QCheckBox::toggled, this, &frmSetsys::chAutobak_Click);
    connect(ChQjfx, &QCheckBox::toggled, this, &frmSetsys::ChQjfx_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSetsys::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSetsys::Command3_Click);
    connect(cmdTssp, &QPushButton::clicked, this, &frmSetsys::cmdTssp_Click);
    ConnectRuleButtons();

    // The gift stock as it stands now: an exchange may have lowered it since the cache was read.
    auto gifts = settingsstore::loadGifts(appdb::conn());
    // Without the gifts the window is of no use: the constructor leaves before Loaded is set and
    // before the controls are filled. The message belongs to the parent because this window is not
    // on screen yet.
    if (gifts.failed()) {
        ShowDbError(parent, gifts);
        return;
    }
    work.lvSp = std::move(*gifts);
    // Keep the gifts as read, apart from work.lvSp, which the operator edits. The save needs both
    // to tell an edited stock from one that changed in the database.
    giftsRead_ = work.lvSp;
    Loaded = true;
    ShowSettings();
}

void frmSetsys::cmdTssp_Click() {
    openSpecialPoints(this);
}

void frmSetsys::ShowSettings() {
    IsOK = false;
    txtShopName->setText(work.txtShopName);
    for (int i = 0; i < 3; ++i) chMode[i]->setChecked(work.chMode[i]);
    chAutobak->setChecked(work.chAutobak);
    txtTime->setText(work.txtTime);
    ShowBakPath();
    txtYuan->setText(work.txtYuan);
    chMberjf->setChecked(work.chMberjf);
    txtMberjf->setText(work.txtMberjf);
    chTuijian->setChecked(work.chTuijian);
    txtJl->setText(work.txtJl);
    txtStartJf->setText(work.txtStartJf);
    chXiugai->setChecked(work.chXiugai);
    chKcweiling->setChecked(work.chKcweiling);
    chZlck->setChecked(work.chZlck);
    Mustbep->setChecked(work.Mustbep);
    // An exclusive group cannot clear its choice, so it is released for a moment.
    czkGroup_->setExclusive(false);
    for (int i = 0; i < 3; ++i) OpCzk[i]->setChecked(static_cast<int>(work.OpCzk) == i);
    czkGroup_->setExclusive(true);
    ChQjfx->setChecked(work.ChQjfx);
    chJckPwd->setChecked(work.chJckPwd);
    // Button 0 stands for None and button 1 for any other value; ReadControls maps button 1 back
    // to AtRecharge.
    OpJck[work.OpJck == JckJf::None ? 0 : 1]->setChecked(true);
    FillListMore();
    FillLvMberlv();
    FillLvRec();
    FillLvCzfa();
    FillLvJck();
    FillLvSp();
    // toggled comes only when a box changes its state. These calls set the dependent controls also
    // when the loaded value equals the one the box had.
    chAutobak_Click();
    ChQjfx_Click();
}

void frmSetsys::ShowBakPath() {
    lblBkInfo->setText(QStringLiteral("数据库备份文件夹为：") + work.BakPath);
    lblBkInfo->setToolTip(work.BakPath);
}

// Must cover each box and check mark that ShowSettings fills, or an edit to it would be lost.
// BakPath and the lists are left out because their own handlers keep work up to date.
void frmSetsys::ReadControls() {
    work.txtShopName = txtShopName->text();
    for (int i = 0; i < 3; ++i) work.chMode[i] = chMode[i]->isChecked();
    work.chAutobak = chAutobak->isChecked();
    work.txtTime = txtTime->text();
    work.txtYuan = txtYuan->text();
    work.chMberjf = chMberjf->isChecked();
    work.txtMberjf = txtMberjf->text();
    work.chTuijian = chTuijian->isChecked();
    work.txtJl = txtJl->text();
    work.txtStartJf = txtStartJf->text();
    work.chXiugai = chXiugai->isChecked();
    work.chKcweiling = chKcweiling->isChecked();
    work.chZlck = chZlck->isChecked();
    work.Mustbep = Mustbep->isChecked();
    // checkedId() is -1 when no button is chosen, and that becomes Unset. Otherwise the id is cast
    // as it stands, so the button ids must equal the CzkJf values, just as ShowSettings checks
    // button i for value i.
    const int czk = czkGroup_->checkedId();
    work.OpCzk = czk < 0 ? CzkJf::Unset : static_cast<CzkJf>(czk);
    work.ChQjfx = ChQjfx->isChecked();
    work.chJckPwd = chJckPwd->isChecked();
    work.OpJck = OpJck[0]->isChecked() ? JckJf::None : JckJf::AtRecharge;
}

void frmSetsys::FillListMore() {
    ListMore->clear();
    for (double yuan : work.ListMore) ListMore->addItem(rules::moreItem(num::fmt(yuan)));
}

void frmSetsys::FillLvMberlv() {
    std::vector<QStringList> rows;
    for (const MemberLevel& lv : work.lvMberlv)
        rows.push_back({lv.name, QString::number(lv.lower), QString::number(lv.upper),
                        num::fmt(lv.zkl) + QLatin1Char('%')});
    refill(lvMberlv, std::move(rows));
}

void frmSetsys::FillLvRec() {
    std::vector<QStringList> rows;
    for (const RechargeInterval& r : work.lvRec)
        rows.push_back({num::fmt(r.lower), num::fmt(r.upper), num::fmt(r.bl) + QLatin1Char('%')});
    refill(lvRec, std::move(rows));
}

void frmSetsys::FillLvCzfa() {
    // lvCzfa() is a call: the rows shown are derived from work, not a list stored there to be
    // edited in place.
    std::vector<QStringList> rows;
    for (const SchemeRow& r : work.lvCzfa()) rows.push_back({r.name, r.kind, r.description});
    refill(lvCzfa, std::move(rows));
}

void frmSetsys::FillLvJck() {
    std::vector<QStringList> rows;
    for (const JckScheme& j : work.lvJck)
        rows.push_back({j.name, num::fmt(j.yuan), QString::number(j.cishu)});
    refill(lvJck, std::move(rows));
}

void frmSetsys::FillLvSp() {
    std::vector<QStringList> rows;
    for (const Gift& g : work.lvSp)
        rows.push_back({g.id, g.gdname, QString::number(g.ndscr), QString::number(g.kc)});
    refill(lvSp, std::move(rows));
}

// A negative row means a new entry. The cells appear as given and last until the next Fill call
// redraws the list from work.
void frmSetsys::PutTypedRow(ReportList* list, int row, const QStringList& cells) {
    if (row < 0)
        list->addRow(cells);
    else
        list->setRowCells(row, cells);
}

// The boxes refused here are on the first tab, so that tab and, if need be, the right page of the
// stack come to the front before the focus is set; a hidden box could not show it.
void frmSetsys::Refuse(QLineEdit* box, const QString& text) {
    prompt::warn(this, text);
    tabSet->setCurrentIndex(0);
    if (jfPage_->isAncestorOf(box)) jfStack_->setCurrentWidget(jfPage_);  // not under picMore
    box->setFocus();
    box->selectAll();
}

// Looks mostly at work and not at the controls, so ReadControls has to run first. A value is
// tested only while the option that uses it is on: a zero interval passes when automatic backup is
// off.
bool frmSetsys::Validate() {
    if (work.chAutobak) {
        // The timer counts minutes in 32 bits.
        const qint64 hours = work.baktime();
        if (hours < 1) {
            Refuse(txtTime, QStringLiteral("数据库备份时间间隔时间不能为0！"));
            return false;
        }
        // Comparing hours with the limit divided by 60 ensures that hours * 60 still fits, without
        // doing the multiplication first.
        if (hours > num::kMax32 / 60) {
            Refuse(txtTime,
                   QStringLiteral("数据库备份时间间隔时间不能超过%1小时！").arg(num::kMax32 / 60));
            return false;
        }
    }
    // With this mode on, a rate of zero is refused.
    if (work.chMode[0] && work.howm() == 0) {
        Refuse(txtYuan, rules::kZeroRate);
        return false;
    }
    return true;
}

void frmSetsys::cmdOK_Click() {
    ReadControls();
    if (!Validate()) return;
    // A gift's stock lowered by an exchange while the window was open is not overwritten.
    const auto r = settingsstore::save(appdb::conn(), work, &giftsRead_);
    // failed() is asked first, since the result behind r-> may be read only when the call worked.
    // A refusal is the store's own answer and is reported in the same way.
    if (r.failed() || !r->refusal.isEmpty()) {
        // Nothing was written; the edits stay for another try.
        prompt::error(
            this, QStringLiteral("保存设置时出现错误。\n") + (r.failed() ? r.error() : r->refusal),
            QStringLiteral("错误提示"));
        return;
    }
    // From here on the save went through, so both messages are for information and the window
    // closes after them.
    if (r->missingKeys) prompt::error(this, QStringLiteral("保存设置时出现错误。"));
    if (!r->giftStockKept.isEmpty()) prompt::warn(this, GiftStockKeptMessage(r->giftStockKept));
    accept();
}

void frmSetsys::dcButton2_Click() {
    const QString folder =
        BrowseFolder(this, QStringLiteral("请选择数据库备份文件夹："), work.BakPath);
    // An empty result means that no folder was picked, and the old one stays. A new one goes into
    // work and is stored with the rest on OK.
    if (folder.isEmpty()) return;
    work.BakPath = folder;
    ShowBakPath();
}

void frmSetsys::chAutobak_Click() {
    const bool on = chAutobak->isChecked();
    txtTime->setEnabled(on);
    dcButton2->setEnabled(on);
}

// Just the controls are switched; the intervals stay in work.lvRec, so turning the option off and
// on again loses none.
void frmSetsys::ChQjfx_Click() {
    const bool on = ChQjfx->isChecked();
    lvRec->setEnabled(on);
    for (QPushButton* b : {cmdAddRec, cmdEditRec, cmdDelRec}) b->setEnabled(on);
}

// The same button opens the candidates page and closes it again, while Command3 only goes back.
void frmSetsys::Command1_Click() {
    jfStack_->setCurrentWidget(jfStack_->currentWidget() == picMore ? jfPage_ : picMore);
}

void frmSetsys::Command3_Click() {
    jfStack_->setCurrentWidget(jfPage_);
}

// QDialog would treat Escape as cancel and close the window, dropping the edits of all tabs at one
// keystroke. The event is accepted so that it goes no further, and other keys keep their usual
// handling.
void frmSetsys::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
