/*
 * Reads and stores a print choice and assembles a receipt as a list of lines, which print() passes
 * to the printer; field() aligns the columns within a line.
 */
#include "members/receipt.h"

#include "core/sysinfo.h"
#include "platform/printer.h"

namespace receipt {

db::Read<bool> printChoice(db::Database& d, const QString& key) {
    const auto v = sysinfo::read(d, key);
    if (v.failed()) return v.failure();
    return v == QStringLiteral("yes");
}

db::Done rememberPrintChoice(db::Database& d, const QString& key, bool checked) {
    const auto w = sysinfo::update(d, key, sysinfo::flag(checked));
    if (w.failed()) return w.failure();
    return {};
}

QStringList lines(const QString& shopName, const QString& cardLine, const QString& nameLine,
                  const QStringList& body) {
    QStringList out;
    if (!shopName.isEmpty()) out << shopName;
    out << cardLine << nameLine << body;
    out << QString() << QString() << QString();
    return out;
}

void print(const QStringList& receiptLines) {
    printer::printReceipt(receiptLines);
}

QString field(const QString& text, int width, bool cut) {
    // With width 6 and `cut` false, "123456" becomes "123456 " and takes seven positions, while
    // "12345" is padded to six. Text that already ends with a blank gets no second one.
    if (!cut && text.size() >= width && !text.endsWith(u' ')) return text + u' ';
    return (cut ? text.left(width) : text).leftJustified(width, u' ');
}

}  // namespace receipt
