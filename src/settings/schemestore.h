#pragma once
// What the scheme lists of the settings window ask of the member table.

#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace schemestore {

// Whether some member's card holds the scheme of that name (mber.fangshi, exact text, whatever
// the card kind); nothing when the members could not be read.
std::optional<bool> inUse(db::Database& d, const QString& name);

}  // namespace schemestore
