/*
 * Paints receipt lines onto a single page, sent to a PDF file when a path is set and to the
 * default printer otherwise. The path and the hook are shared state that stays in force between
 * receipts.
 */
#include "platform/printer.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace printer {

namespace {
QString gPdf;
std::function<void(const QStringList&)> gHook;

constexpr double kWidthMm = 79.6;
constexpr double kHeightMm = 105.0;
}  // namespace

void setPdfOutput(const QString& path) {
    gPdf = path;
}
void setHook(std::function<void(const QStringList&)> hook) {
    gHook = std::move(hook);
}

// The first installed face in the list wins; with none of them, the system's fixed-pitch font is
// used.
QString fontFamily() {
    for (const char* f :
         {"WenQuanYi Micro Hei Mono", "WenQuanYi Micro Hei", "Noto Sans Mono CJK SC"})
        if (QFontDatabase::families().contains(QString::fromLatin1(f)))
            return QString::fromLatin1(f);
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

bool printReceipt(const QStringList& lines) {
    // The hook only observes: it runs before a printer is looked for, so it gets the lines even
    // when printing then fails.
    if (gHook) gHook(lines);
    QPrinter p(QPrinter::HighResolution);
    if (!gPdf.isEmpty()) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(gPdf);
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return false;
        p.setPrinterName(info.printerName());
    }
    p.setPageLayout(QPageLayout(QPageSize(QSizeF(kWidthMm, kHeightMm), QPageSize::Millimeter),
                                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Puts the origin at the paper's corner instead of the printable area's, so x = 0 is the paper
    // edge.
    p.setFullPage(true);
    p.setDocName(QStringLiteral("小票"));

    QPainter painter;
    if (!painter.begin(&p)) return false;
    QFont font(fontFamily());
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(9);
    painter.setFont(font);
    const QRect page = p.pageLayout().fullRectPixels(p.resolution());
    painter.setClipRect(page);
    // Measured against the printer, since its resolution differs from the screen's and line steps
    // are in its pixels.
    const QFontMetrics fm(font, &p);
    int y = fm.ascent() + fm.leading();
    for (const QString& line : lines) {
        // `y` is the baseline, so this tests the line's top: a line that starts on the page but
        // runs over its end is still drawn, and clipped.
        if (y - fm.ascent() > page.bottom()) break;  // one page only
        painter.drawText(0, y, line);                // every line from the left edge
        y += fm.lineSpacing();
    }
    return painter.end();
}

}  // namespace printer
