#pragma once
// Tells the operator that a read or a write of the shop database failed, in the database's own
// words: the error the failing call handed back, never one left over from an earlier call.

class QWidget;

namespace db {
class Status;
}

void ShowDbError(QWidget* parent, const db::Status& failed);
