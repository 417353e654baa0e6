#pragma once
// Tells the operator that a read or a write of the shop database failed, in the database's own
// words: the error the failing call handed back, never one left over from an earlier call.

class QWidget;

namespace db {
class Status;
}

void ShowDbError(QWidget* parent, const db::Status& failed);

// A change went through, but reading it back for the lists on show failed: the member list keeps
// what the change wrote, the consumption panel no longer shows the member, and the operator is
// told no more than that and to look the member up again, with the database's reason. Never
// words that read as the change failing: a cashier would make it again.
void ShowRefreshFailure(QWidget* parent, const db::Status& failed);
