#pragma once
// Tells the operator that a write to the shop database failed, in the database's own words.

class QWidget;

void ShowDbError(QWidget* parent);
