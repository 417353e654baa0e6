#pragma once
// The state every window shares for the run: who is logged in and the look of the program.

#include <QDateTime>
#include <QString>
#include <vector>

// A consumption-cashback scheme: every full `yuan1` of spending gives back `yuan2`.
struct XffxItem {
    QString name;
    double yuan1 = 0;
    double yuan2 = 0;
};

// A recharge-ratio scheme: `bili` percent is added to every recharge.
struct CzfxItem {
    QString name;
    double bili = 0;
};

struct Session {
    QString AdminName;  // exactly as typed at login
    QString AdminPer;   // ten characters, "0" refuses right n
    QDateTime LoginTime;
    QString ShopName;
    QString BakPath;
    int UiIndex = 19;  // 0..18 a skin, 19 no skin
    bool AeroOn = false;
    // The SMS account of this run; kept in memory only.
    QString DxUser;
    QString DxPwd;
    // An empty list holds one item with an empty name.
    std::vector<XffxItem> XffxList{XffxItem{}};
    std::vector<CzfxItem> CzfxList{CzfxItem{}};
};

Session& session();
