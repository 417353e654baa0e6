#pragma once
// Printed receipts of recharges and sales: the print choice, remembered per kind of operation in
// its own settings key, and the lines that open and close every receipt.

#include <QString>
#include <QStringList>

#include "platform/db.h"

namespace receipt {

// The print choice of a dialog: checked only when the key's row holds exactly "yes"; or a failed
// read.
db::Read<bool> printChoice(db::Database& d, const QString& key);
// Remembers the choice ("yes"/"no") when the row exists; a missing row is never inserted.
db::Done rememberPrintChoice(db::Database& d, const QString& key, bool checked);

// The whole receipt: the shop name (only when not empty), the card line, the name line, the body,
// and three empty lines.
QStringList lines(const QString& shopName, const QString& cardLine, const QString& nameLine,
                  const QStringList& body);

// Prints the receipt; failures are ignored.
void print(const QStringList& receiptLines);

// "!@@@@@@"-style field: the text left-aligned and padded with blanks to `width` characters, every
// character one position. A longer name is cut to the width; a longer number (`cut` false) runs on,
// since a cut figure would print a wrong amount, and keeps one blank before the next field.
QString field(const QString& text, int width, bool cut = true);

}  // namespace receipt
