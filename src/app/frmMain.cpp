#include "app/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/chaconpanel.h"
#include "app/conpanel.h"
#include "app/frmAbout.h"
#include "app/frmAdmin.h"
#include "app/look.h"
#include "app/mainmenus.h"
#include "app/mainpanels.h"
#include "app/memberpanel.h"
#include "app/skin.h"
#include "contact/frmDx.h"
#include "contact/frmShowTx.h"
#include "contact/frmTx.h"
#include "contact/httpget.h"
#include "contact/reminderstore.h"
#include "core/appdb.h"
#include "core/dberror.h"
#include "core/install.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "core/shared.h"
#include "core/sysinfo.h"
#include "platform/desktop.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "reports/frmChAdmin.h"
#include "reports/frmGk.h"
#include "reports/frmXfTop.h"
#include "reports/recordviews.h"
#include "settings/frmSp.h"
#include "settings/opensettings.h"

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1040, 700);
    mainmenus::build(*this);
    mainmenus::buildToolbars(*this);
    buildPanels();
    buildStatusBar();
    wireEntries();
    EnableMemberActions(false);  // wiring enables every entry; these follow the panel shown
    setMainLink(this);
    connect(&settingsHolder(), &SettingsHolder::changed, this, &frmMain::UpdateTitle);
    TimeBak = new QTimer(this);
    TimeBak->setObjectName(QStringLiteral("TimeBak"));
    TimeBak->setInterval(60000);
    connect(TimeBak, &QTimer::timeout, this, &frmMain::TimeBak_Timer);
    timedBackup = new TimedBackup(this);
}

void frmMain::TimeBak_Timer() {
    // What the settings hold at this tick; failures stay silent, the next copy comes a full
    // interval later. The copy runs between events: the window never waits for it.
    const Settings& s = settings();
    const bool busy =
        appdb::conn().inTransaction() || backup::fileWorkOpen() || timedBackup->running();
    if (backupClock_.tick(s.chAutobak, s.txtTime, busy) == BackupClock::Tick::Copy) {
        timedBackup->start(session().BakPath);
        backupClock_.copied();
    }
}

frmMain::~frmMain() {
    if (mainLink() == this) setMainLink(nullptr);
}

void frmMain::Form_Load() {
    const Session& s = session();
    setWindowIcon(QApplication::windowIcon());
    UpdateTitle();
    statAdmin_->setText(QStringLiteral("当前管理员：%1").arg(s.AdminName));
    statLogin_->setText(QStringLiteral("登陆时间：%1")
                            .arg(s.LoginTime.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));

    for (int i = 0; i < skin::kCount; ++i) mnuUI[i]->setChecked(i == s.UiIndex);
    mnuAero[0]->setChecked(s.AeroOn);
    mnuAero[1]->setChecked(!s.AeroOn);
    ShowToolbarForSkin();
    chaPanel->Preset();

    // A failed read opens no reminders and adds no message of its own: the settings, read right
    // after on the same file, tell of the failure.
    const bool showTx = reminderstore::showAtLogin(appdb::conn()) == true;
    ReloadSettingsCache();
    backupClock_ = BackupClock();
    TimeBak->start();
    show();
    if (showTx) ShowTodayReminders(false);
}

QString frmMain::titleFor(const QString& adminName, const QString& shopName) {
    if (shopName.isEmpty() || shopName == settingsstore::kNoName)
        return QStringLiteral("澄峦会员管理系统 - [当前管理员：%1]").arg(adminName);
    return QStringLiteral("澄峦会员管理系统 - [%1 | 当前管理员：%2]").arg(shopName, adminName);
}

void frmMain::UpdateTitle() {
    const Session& s = session();
    setWindowTitle(titleFor(s.AdminName, s.ShopName));
}

void frmMain::ReloadSettingsCache() {
    // The title follows the shop name through the holder's changed() signal.
    settingsHolder().reload(this);
}

void frmMain::ShowTodayReminders(bool sayWhenNone) {
    // At load the window opens only when some are due; from the menu, none due is said.
    frmShowTx w(this);
    if (w.ShowTx())
        modal::exec(&w);
    else if (sayWhenNone && !w.readFailed())
        prompt::info(this, QStringLiteral("今日没有事件提醒。"));
}

// ---- entries ----

namespace {
template <typename W>
void showModal(QWidget* parent) {
    W w(parent);
    modal::exec(&w);
}
}  // namespace

void frmMain::wire(QAction* entry, std::function<void()> handler) {
    entry->setProperty("wired", true);
    entry->setEnabled(true);
    connect(entry, &QAction::triggered, this, [this, entry, handler = std::move(handler)] {
        if (passesGuard(entry)) handler();
    });
}

bool frmMain::passesGuard(const QAction* entry) {
    for (Right right : mainmenus::guard(entry)) {
        if (!HasPer(right)) {
            NoPer(this);
            return false;
        }
    }
    return true;
}

// The one place where entries get their handlers. An entry whose window is not built yet stays
// disabled; its window's code adds its line here. Buttons elsewhere that run a menu entry
// trigger its action, so they pass the same guard.
void frmMain::wireEntries() {
    wire(mnuSearchMber, [this] { mnuSearchMber_Click(); });
    wire(mnuShowAllMber, [this] { mnuShowAllMber_Click(); });
    wire(mnuScrTop, [this] { mnuScrTop_Click(); });
    wire(mnuYephb, [this] { mnuYephb_Click(); });
    wire(mnuAddMber, [this] { mberPanel->mnuAddMber_Click(); });
    wire(mnuEditMber, [this] { mberPanel->mnuEditMber_Click(); });
    wire(mnuDelMber, [this] { mberPanel->mnuDelMber_Click(); });
    wire(mnuLMber, [this] { mberPanel->mnuLMber_Click(); });
    wire(mnuChInfo, [this] { mberPanel->cmdEditMber_Click(); });
    wire(mnuDelLvM, [this] { mberPanel->cmdDelMber_Click(); });
    wire(mnuAddCon, [this] { mnuAddCon_Click(); });
    wire(mnuAddMXF, [this] { con->cmdNewCon_Click(); });
    wire(mnuEnow, [this] { con->cmdDhsp_Click(); });
    wire(mnuSCon, [this] { mnuSCon_Click(); });
    wire(mnuDelInfo, [this] { chaPanel->mnuDelInfo_Click(); });

    for (int i = 0; i < skin::kCount; ++i) wire(mnuUI[i], [this, i] { mnuUI_Click(i); });
    for (int i = 0; i < 2; ++i) wire(mnuAero[i], [this, i] { mnuAero_Click(i); });

    wire(mnuSoftHelp, [this] { mnuSoftHelp_Click(); });
    wire(mnuWebSite, [this] { mnuWebSite_Click(); });
    wire(mnuFb, [this] { mnuFb_Click(); });
    wire(mnuAbout, [this] { mnuAbout_Click(); });

    wire(mnuAddDelAdmin, [this] { openAdmins(this); });
    wire(mnuChAdminPwd, [this] { openMyPassword(this); });

    wire(mnuSysSetShow, [this] { openSettings(this, TabBasic); });
    wire(mnuMr, [this] { openSettings(this, TabLevels); });
    wire(mnuCzk, [this] { openSettings(this, TabCzk); });
    wire(mnuJck, [this] { openSettings(this, TabJck); });
    wire(mnuSpset, [this] { openSettings(this, TabGifts); });
    wire(mnuSxsp, [this] { openGoods(this); });
    wire(mnuInitDb, [this] { initDatabase(this); });
    wire(mnuBkdb, [this] { openBackup(this); });
    wire(mnuRdb, [this] { openRestore(this); });

    wire(mnuTodaytx, [this] { ShowTodayReminders(true); });
    wire(mnuTxgl, [this] {
        frmTx w(this);
        modal::exec(&w);
    });
    wire(mnuDxqf, [this] { openSms(this); });

    wire(mnuGktj, [this] { openOverview(this); });
    wire(mnuCzbb, [this] { showModal<frmRectb>(this); });
    wire(mnuJckCzJl, [this] { showModal<frmJckCzTb>(this); });
    wire(mnuDhwp, [this] { showModal<frmExtb>(this); });
    wire(mnuSpjthtb, [this] { showModal<frmJttb>(this); });
    wire(mnuXfphb, [this] { mberPanel->mnuXfphb_Click(); });
    wire(mnuChAdmin, [this] { mnuChAdmin_Click(); });
}

void frmMain::Tbar_ButtonClick(int index) {
    if (QAction* entry = mainmenus::toolbarEntry(*this, index)) entry->trigger();
}

void frmMain::TopBar_ButtonClick(int index) {
    Tbar_ButtonClick(index);
}

// ---- panels ----

void frmMain::buildPanels() {
    panels = new QStackedWidget(this);
    panels->setObjectName(QStringLiteral("panels"));
    const auto sale =
        mainpanels::make(panels, "picCon", "lblXf", QStringLiteral("增加消费"), "Line3", "Line4");
    const auto cha = mainpanels::make(panels, "picChaCon", "lblXfcx", QStringLiteral("消费查询"),
                                      "Line7", "Line8");
    const auto mber = mainpanels::make(panels, "picMber", "lblMberCha", QStringLiteral("会员查询"),
                                       "Line6", "Line5");
    picCon = sale.panel;
    lblXf = sale.title;
    picConBody = sale.body;
    picChaCon = cha.panel;
    lblXfcx = cha.title;
    picChaConBody = cha.body;
    picMber = mber.panel;
    lblMberCha = mber.title;
    picMberBody = mber.body;
    mberPanel = new MemberPanel(*this, picMberBody);
    for (QWidget* p : {picCon, picChaCon, picMber}) panels->addWidget(p);
    con = new ConPanel(picConBody);
    con->actionsChanged = [this] { EnableMemberActions(panels->currentWidget() == picCon); };
    chaPanel = new ChaConPanel(*this, picChaConBody);
    setCentralWidget(panels);
    // The member search needs no right, so it is what a new login sees.
    showPanel(picMber);
}

void frmMain::buildStatusBar() {
    StatBar = statusBar();
    StatBar->setObjectName(QStringLiteral("StatBar"));
    statAdmin_ = new QLabel(StatBar);
    statAdmin_->setObjectName(QStringLiteral("lblStatAdmin"));
    statLogin_ = new QLabel(StatBar);
    statLogin_->setObjectName(QStringLiteral("lblStatLogin"));
    StatBar->addWidget(statAdmin_, 1);
    StatBar->addPermanentWidget(statLogin_);
    look::drawSizeGripInBarColours(StatBar);
}

void frmMain::showPanel(QWidget* panel) {
    panels->setCurrentWidget(panel);
}

void frmMain::EnableMemberActions(bool on) {
    const std::pair<QAction*, const QPushButton*> pairs[] = {{mnuAddMXF, con->cmdNewCon},
                                                             {mnuEnow, con->cmdDhsp}};
    for (const auto& [entry, button] : pairs)
        entry->setEnabled(on && entry->property("wired").toBool() && button->isEnabled());
}

void frmMain::mnuSearchMber_Click() {
    showPanel(picMber);
    EnableMemberActions(false);
}

void frmMain::mnuShowAllMber_Click() {
    mnuSearchMber_Click();
    mberPanel->cmdChaIDName_Click();
}

void frmMain::mnuScrTop_Click() {
    mnuSearchMber_Click();
    mberPanel->cmdJfTop_Click();
}

void frmMain::mnuYephb_Click() {
    mnuSearchMber_Click();
    mberPanel->cmdUpTop_Click();
}

namespace {
// Both panels are read again whatever the first came to; one failure is enough to tell.
db::Done firstFailure(const db::Done& a, const db::Done& b) {
    return a ? b : a;
}
}  // namespace

db::Done frmMain::SetMberCells(const QString& id, const QList<QPair<int, QString>>& cells) {
    const db::Done row = mberPanel->SetMberCells(id, cells);
    // A cashier reading the panel must not ask for cash the card could pay.
    return firstFailure(row, con->memberWritten(id));
}

void frmMain::mnuAddCon_Click() {
    showPanel(picCon);
    EnableMemberActions(true);
    con->Open();
}

void frmMain::mnuSCon_Click() {
    showPanel(picChaCon);
    EnableMemberActions(false);
}

// ---- the member shown ----

QString frmMain::NowMber() const {
    return con->NowMber();
}

CardKind frmMain::NowMberTp() const {
    return con->NowMberTp();
}

db::Done frmMain::ReNowMber(const QList<QPair<int, QString>>& written) {
    const QString id = NowMber();  // a panel that cannot read its member again forgets it
    const db::Done panel = con->ReNowMber();
    return firstFailure(panel, mberPanel->SetMberCells(id, written));
}

QString frmMain::PanelCaption(PanelLabel label) const {
    return con->PanelCaption(label);
}

void frmMain::memberGone(const QString& id) {
    con->memberGone(id);
}

void frmMain::dataReplaced() {
    con->memberGone(NowMber());
    mberPanel->ListAgain();
    // The records listed were the old shop's: a deletion or a correction would reach whichever
    // record of the new one has the same number.
    chaPanel->ListAgain();
}

// ---- look ----

void frmMain::mnuUI_Click(int index) {
    for (int i = 0; i < skin::kCount; ++i) mnuUI[i]->setChecked(i == index);
    // A failed write is told: the look changes now, but would not come back after a restart.
    const auto w = sysinfo::update(appdb::conn(), QStringLiteral("ui"), QString::number(index));
    if (w.failed()) ShowDbError(this, w);
    session().UiIndex = index;
    SetSkin();
    if (index == skin::kNoSkin) ReloadSettingsCache();
    ShowToolbarForSkin();
}

void frmMain::mnuAero_Click(int index) {
    const bool on = index == 0;
    const auto w = sysinfo::update(appdb::conn(), QStringLiteral("aero"), sysinfo::flag(on));
    if (w.failed()) ShowDbError(this, w);
    mnuAero[0]->setChecked(on);
    mnuAero[1]->setChecked(!on);
    session().AeroOn = on;
    SetSkin();
}

void frmMain::ShowToolbarForSkin() {
    const bool plain = session().UiIndex == skin::kNoSkin;
    Tbar->setVisible(plain);
    TopBar->setVisible(!plain);
}

// ---- help ----

void frmMain::mnuSoftHelp_Click() {
    desktop::openFile(paths::shipFolder() + QStringLiteral("/help.rtf"));
}

void frmMain::mnuWebSite_Click() {
    OpenUrl(install::siteUrl() + QStringLiteral("/"));
}

void frmMain::mnuFb_Click() {
    OpenUrl(install::siteUrl() + QStringLiteral("/lw/?v=quorix"));
}

void frmMain::mnuAbout_Click() {
    frmAbout about(this);
    modal::exec(&about);
}

// ---- shift handover ----

void frmMain::mnuChAdmin_Click() {
    // The handover window is gone before this window goes.
    if (openShift(this)) HandOver();
}

void frmMain::HandOver() {
    keepRunningOnClose = true;
    close();  // deleted once control is back in the event loop, after this handler has returned
    emit handedOver();
}

// ---- closing ----

void frmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    TimeBak->stop();
    // An SMS request still waiting for its service ends with the window it belongs to.
    http::cancelAll();
    // A timed copy reaching the disk is waited for beside the events: the connection it copies
    // from closes next.
    timedBackup->end(this, windowTitle());
    if (mainLink() == this) setMainLink(nullptr);
    // The connection goes with the main window; the login window of a shift handover opens it
    // again.
    appdb::conn().close();
    if (!keepRunningOnClose) QCoreApplication::quit();
}
