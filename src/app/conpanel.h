#pragma once
// The consumption panel of the main window: finds a member, shows the member with the card's
// state and consumption records, and starts the operations on that member (new consumption,
// points exchange, remark, photo). The member shown is published to other windows through the
// main window (NowMber, NowMberTp, ReNowMber and the label captions).

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/mainlink.h"

struct Member;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class PickPanel;
class ReportList;

class ConPanel : public QWidget {
    Q_OBJECT
public:
    // Fills `body`, the empty body of the panel picCon.
    explicit ConPanel(QWidget* body);

    QLabel* Label1;
    QLineEdit* txtChaID;
    QPushButton* cmdCha;
    QLabel *lblID, *lblName, *lblJf, *lblXfcs, *lblXfje, *lblSex, *lblDwzy, *lblTel, *lblAddr,
        *lblBday, *lblEmail, *lblYe, *lblTp, *lblLv, *lblZjlx, *lblZjhm;
    QPushButton *cmdNewCon, *cmdDhsp, *cmdPs, *cmdZp;
    QGroupBox* fmeXf;
    ReportList* lvInfo;
    QLabel* Label5;
    ReportList* lvXiangxi;
    QFrame* picSel;
    ReportList* lvSel;
    QPushButton *cmdSelOK, *cmdSelCC;

    QString NowMber() const { return nowMber_; }
    CardKind NowMberTp() const { return nowMberTp_; }
    // A failed read leaves the panel showing no member and is handed back (MainLink::ReNowMber).
    db::Done ReNowMber();
    QString PanelCaption(PanelLabel label) const;
    void memberGone(const QString& id);
    // The member `id` was written: when it is the member shown, it shows again as stored now,
    // without the warning of a card that cannot be served (the actions still follow the card).
    // A failed read is handed back, as by ReNowMber.
    db::Done memberWritten(const QString& id);

    // Shows a member; a card number that is not in the member table changes nothing but the lists.
    void ShowMber(const QString& id);
    void ShowXiangxi(const QString& conid);

    void cmdCha_Click();
    void cmdSelOK_Click();
    void cmdSelCC_Click();

    // The panel is brought up: an empty card box with the focus, and the prompt flashes.
    void Open();
    // The actions on the member shown.
    void cmdNewCon_Click();
    void cmdDhsp_Click();
    void cmdPs_Click();
    void cmdZp_Click();

    // Told whenever the actions on the member were enabled or disabled, so the menu follows.
    std::function<void()> actionsChanged;

private:
    void build();
    // The first read or write that failed is handed back, untold; a failed read of the member
    // leaves the panel showing no member.
    db::Done showMember(const QString& id, bool warnRefusal);
    // Fills the records list, newest first, a page at a time as the operator scrolls, and shows
    // the goods lines of the newest.
    db::Done showRecords(const QString& id, CardKind tp);
    db::Done showGoodsLines(const QString& conid);
    void setActions(bool usable);
    // Shows no member. The actions stay on when `usable` (they then say that no member is
    // named); off after a failed read, so that nothing starts from figures that may be stale.
    void clearMember(bool usable);
    bool memberNamed();
    // The member shown, read now, when its card can be served; otherwise says why.
    std::optional<Member> usableMember();
    // The warning that stops a sale to this card ("" for a usable card).
    static QString cardRefusal(const Member& m);
    void flash();

    PickPanel* pick_;
    QString nowMber_;
    CardKind nowMberTp_ = CardKind::Jfk;
    QString label1Style_;
    int flashStep_ = -1;    // -1 while the prompt is not flashing
    bool filling_ = false;  // the records list is being filled
};
