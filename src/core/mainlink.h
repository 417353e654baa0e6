#pragma once
// What windows lower down may ask of the main window, which implements this interface.

#include <QList>
#include <QPair>
#include <QString>

#include "core/cardkind.h"
#include "platform/db.h"

class QWidget;

// The member labels of the consumption panel that other windows copy as they stand.
enum class PanelLabel { ID, Name, Jf, Lv, Xfcs, Xfje, Ye };

class MainLink {
public:
    virtual ~MainLink() = default;
    // The member shown in the consumption panel ("" when none) and its card kind.
    virtual QString NowMber() const = 0;
    virtual CardKind NowMberTp() const = 0;
    // Shows the member NowMber again, so that what was just written becomes visible: in the
    // consumption panel, and in its row of the member list, which first takes the cells the
    // change wrote (as SetMberCells). A read that fails leaves the panel showing no member, its
    // actions off, and the row with those cells; it is handed back untold: the caller tells it
    // after its own success (ShowRefreshFailure).
    virtual db::Done ReNowMber(const QList<QPair<int, QString>>& written) = 0;
    // The caption of a member label of the consumption panel: its prefix and the value shown.
    virtual QString PanelCaption(PanelLabel label) const = 0;

    // Rewrites cells of the member list: (column, text) pairs of the member row format, in the
    // first row whose card number is `id`. A member who is not listed changes nothing. The
    // member was written: its row then shows it whole as it is stored now, and so does the
    // consumption panel when it shows that member. A read that fails keeps the cells written,
    // leaves the panel showing no member in place of that one, and is handed back untold, as by
    // ReNowMber.
    virtual db::Done SetMberCells(const QString& id, const QList<QPair<int, QString>>& cells) = 0;
    // The member `id` was deleted or took a new card number: nothing may go on acting on it.
    virtual void memberGone(const QString& id) = 0;
    // The shop's data was replaced by a copy (a restore or an initialisation): nothing read from
    // the old data may stay on show.
    virtual void dataReplaced() = 0;
};

// The main window of the run, or nullptr while none is open.
MainLink* mainLink();
void setMainLink(MainLink* link);

// The main window, when one is open, shows a change that went through (ReNowMber, SetMberCells);
// a failed read is told over `parent` as lists that could not be refreshed.
void ShowChangedMember(QWidget* parent, const QList<QPair<int, QString>>& written);
void ShowChangedCells(QWidget* parent, const QString& id, const QList<QPair<int, QString>>& cells);
