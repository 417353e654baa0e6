#pragma once
// What windows lower down may ask of the main window, which implements this interface.

#include <QString>

// The member labels of the consumption panel that other windows copy as they stand.
enum class PanelLabel { ID, Name, Jf, Lv, Xfcs, Xfje, Ye };

class MainLink {
public:
    virtual ~MainLink() = default;
    // The member shown in the consumption panel ("" when none) and its card kind.
    virtual QString NowMber() const = 0;
    virtual int NowMberTp() const = 0;
    // Shows the member NowMber again, so that what was just written becomes visible.
    virtual void ReNowMber() = 0;
    // The caption of a member label of the consumption panel: its prefix and the value shown.
    virtual QString PanelCaption(PanelLabel label) const = 0;
    // The member was deleted or given another card number: the panel forgets it if it shows it.
    virtual void memberGone(const QString& id) = 0;
};

// The main window of the run, or nullptr while none is open.
MainLink* mainLink();
void setMainLink(MainLink* link);
