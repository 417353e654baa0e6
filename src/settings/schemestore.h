#pragma once
// What the scheme lists of the settings window ask of the member table.

#include <QString>

#include "platform/db.h"

namespace schemestore {

// Whether some member's card holds the scheme of that name (mber.fangshi, exact text, whatever
// the card kind); or a failed read.
db::Read<bool> inUse(db::Database& d, const QString& name);

}  // namespace schemestore
