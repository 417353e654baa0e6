#pragma once
// The data side of start-up: open the shop and read what the login window needs.

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db.h"

struct StartupData {
    QStringList adminNames;  // table order
    int uiIndex = 19;
    bool aeroOn = false;
};

namespace startup {

// The skin number of the "ui" key: a number, rounded down; outside 0..19 it counts as 19. Nothing
// when the text is not a number.
std::optional<int> parseUi(const QString& text);

// Opens the database when it is not open yet and reads the administrators, "ui" and "aero". A
// failure names the problem for the operator.
db::Result<StartupData> load();

}  // namespace startup
