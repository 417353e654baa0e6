#pragma once
// The main window of a logged-in administrator: menus, toolbars, the three panels, the look.

#include <QMainWindow>
#include <array>
#include <functional>

#include "app/backup.h"
#include "core/mainlink.h"

class ChaConPanel;
class ConPanel;
class MemberPanel;
class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolBar;

class frmMain : public QMainWindow, public MainLink {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The load: icon, title, check marks of the look, the toolbar, the reminder key, the settings
    // cache; then shows the window, and today's reminders when they are due.
    void Form_Load();

    // The title: "澄峦会员管理系统 - [当前管理员：name]", or with the shop name when one is set.
    static QString titleFor(const QString& adminName, const QString& shopName);
    void UpdateTitle();

    // Rebuilds the settings cache from the database and lets the title follow the shop name. Runs
    // at load, after every showing of the settings window and after choosing "不使用皮肤".
    void ReloadSettingsCache();

    // A shift handover closes the main window without ending the program.
    bool keepRunningOnClose = false;
    // Closes this window for good, keeping the program running, and tells the login window.
    void HandOver();

    QString NowMber() const override;
    CardKind NowMberTp() const override;
    db::Done ReNowMber(const QList<QPair<int, QString>>& written) override;
    QString PanelCaption(PanelLabel label) const override;
    db::Done SetMberCells(const QString& id, const QList<QPair<int, QString>>& cells) override;
    // Forgets the member shown in the consumption panel when it is the one gone.
    void memberGone(const QString& id) override;
    // Forgets the member shown for a sale, which may not exist (or not be the same card) any more,
    // and reads the member list and the consumption record query again, so no balance, points or
    // record of the old data stay on show.
    void dataReplaced() override;

    // Menu bar. Every entry is disabled until wireEntries() gives it a handler; the separators
    // carry their names as object names only.
    QMenu* mnuSysSet;
    QAction *mnuSysSetShow, *mnuMr, *mnuCzk, *mnuJck, *mnuSpset, *mnuSxsp, *mnuInitDb, *mnuBkdb,
        *mnuRdb, *mnuAddDelAdmin, *mnuChAdminPwd, *mnuChAdmin;
    QMenu* mnuMber;
    QAction *mnuAddMber, *mnuDelMber, *mnuEditMber, *mnuLMber, *mnuAddMXF, *mnuSearchMber,
        *mnuShowAllMber, *mnuEnow, *mnuDxqf;
    QMenu* mnuCon;
    QAction *mnuAddCon, *mnuSCon;
    QMenu* mnuTx;
    QAction *mnuTodaytx, *mnuTxgl;
    QMenu* mnuRpt;
    QAction *mnuGktj, *mnuCzbb, *mnuJckCzJl, *mnuDhwp, *mnuSpjthtb, *mnuXfphb, *mnuScrTop,
        *mnuYephb;
    QMenu* mnuUserItf;
    std::array<QAction*, 20> mnuUI;   // skin entries; object names mnuUI_0 .. mnuUI_19
    std::array<QAction*, 2> mnuAero;  // "开启Aero", "关闭Aero"; mnuAero_0, mnuAero_1
    QMenu* mnuHelp;
    QAction *mnuSoftHelp, *mnuWebSite, *mnuFb, *mnuAbout;
    // Context menus, never in the menu bar: the member list and the consumption records.
    QMenu* mnulvMber;
    QAction *mnuChInfo, *mnuDelLvM;
    QMenu* mnuInfoR;
    QAction* mnuDelInfo;

    // Exactly one toolbar shows: Tbar with no skin, TopBar with a skin.
    QToolBar* Tbar;
    QToolBar* TopBar;
    QStatusBar* StatBar;

    // The three panels share one place; one shows at a time. Each body is an empty widget without
    // a layout, for the panel's contents.
    QStackedWidget* panels;
    QWidget *picMber, *picCon, *picChaCon;
    QLabel *lblMberCha, *lblXf, *lblXfcx;
    QWidget *picMberBody, *picConBody, *picChaConBody;
    // The consumption panel's contents, in picConBody.
    ConPanel* con;
    // The member query panel's contents: search, member list, member maintenance.
    MemberPanel* mberPanel;
    // The consumption record query panel's contents, in picChaConBody.
    ChaConPanel* chaPanel;

    // Toolbar buttons 1..10 run the menu entry of the same action; another index does nothing.
    void Tbar_ButtonClick(int index);
    void TopBar_ButtonClick(int index);

    // Enables or disables the actions on the member shown in the consumption panel (the menu
    // entries mnuAddMXF and mnuEnow): on while that panel is open and its button for the same
    // action is enabled; an entry without a handler stays disabled.
    void EnableMemberActions(bool on);

    // The timed backup: ticks every minute from the load on; the copy itself runs between events.
    QTimer* TimeBak;
    void TimeBak_Timer();
    TimedBackup* timedBackup;

signals:
    // The shift was handed over: this window has closed and is about to be deleted.
    void handedOver();

protected:
    void closeEvent(QCloseEvent* event) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    // Gives an entry its handler and enables it: a trigger tests the entry's guard first and, when
    // a right is missing, shows the refusal and stops.
    void wire(QAction* entry, std::function<void()> handler);
    void wireEntries();
    bool passesGuard(const QAction* entry);

    void buildPanels();
    void buildStatusBar();
    void showPanel(QWidget* panel);
    void ShowTodayReminders(bool sayWhenNone);

    // Panels.
    void mnuSearchMber_Click();
    void mnuShowAllMber_Click();
    void mnuScrTop_Click();
    void mnuYephb_Click();
    void mnuAddCon_Click();
    void mnuSCon_Click();
    void mnuChAdmin_Click();
    // Look.
    void mnuUI_Click(int index);
    void mnuAero_Click(int index);
    void ShowToolbarForSkin();
    // Help.
    void mnuSoftHelp_Click();
    void mnuWebSite_Click();
    void mnuFb_Click();
    void mnuAbout_Click();

    QLabel* statAdmin_ = nullptr;
    QLabel* statLogin_ = nullptr;
    BackupClock backupClock_;
};
