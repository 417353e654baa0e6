#pragma once
// The state every window shares for the run: who is logged in and the look of the program.

#include <QDateTime>
#include <QString>

struct Session {
    QString AdminName;  // exactly as typed at login
    QString AdminPer;   // ten characters, "0" refuses right n
    QDateTime LoginTime;
    // Set from the settings cache: the shop name ("noname" when none) and the backup folder.
    QString ShopName;
    QString BakPath;
    int UiIndex = 19;  // 0..18 a skin, 19 no skin
    bool AeroOn = false;
    // The SMS account of this run; kept in memory only.
    QString DxUser;
    QString DxPwd;
};

Session& session();
