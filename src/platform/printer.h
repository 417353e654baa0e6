#pragma once
// Receipts: text lines written from the top down on one page of 79.6 x 105 mm, printed on the
// default printer. What does not fit on the page is cut off; there is never a second page.

#include <QString>
#include <QStringList>
#include <functional>

namespace printer {

// Prints the lines; false when nothing could be printed (no printer, a printer error). Never shows
// a message.
bool printReceipt(const QStringList& lines);

// Tests: receipts go to this PDF file instead of the default printer ("" restores the printer),
// and the hook sees every receipt's lines.
void setPdfOutput(const QString& path);
void setHook(std::function<void(const QStringList&)> hook);

// The receipt's font: a fixed-pitch face with Chinese glyphs, so padded columns line up.
QString fontFamily();

}  // namespace printer
