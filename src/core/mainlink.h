#pragma once
// What windows lower down may ask of the main window, which implements this interface.

#include <QString>

class MainLink {
public:
    virtual ~MainLink() = default;
    // The member shown in the consumption panel ("" when none) and its card kind.
    virtual QString NowMber() const = 0;
    virtual int NowMberTp() const = 0;
    // Shows the member NowMber again, so that what was just written becomes visible.
    virtual void ReNowMber() = 0;
};

// The main window of the run, or nullptr while none is open.
MainLink* mainLink();
void setMainLink(MainLink* link);
