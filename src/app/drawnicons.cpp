/*
 * Paints the program's icon at run time instead of loading a picture. The public function hands a
 * base colour and one glyph to a helper, which paints a separate pixmap for each of six sizes, so
 * that Qt can pick a close match rather than scale one image. The QApplication must exist first,
 * since pixmaps and its font are used. Nothing is cached here, so each call paints again.
 */
#include "app/drawnicons.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QString>

namespace icons {

namespace {

QPixmap drawTile(const QColor& color, const QString& glyph, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF box(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    const qreal radius = size * 0.2;
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, color.lighter(125));
    fill.setColorAt(1, color.darker(110));
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    p.fillPath(path, fill);
    p.setPen(QPen(color.darker(140), qMax(1.0, size / 32.0)));
    p.drawPath(path);

    // A soft highlight on the upper half reads as a raised button at small sizes.
    QPainterPath shine;
    // With size 100 the box spans 6 to 94 and this highlight 11 to 50, so it stops at the middle
    // of the tile.
    shine.addRoundedRect(box.adjusted(size * 0.05, size * 0.05, -size * 0.05, -box.height() * 0.5),
                         radius * 0.7, radius * 0.7);
    p.fillPath(shine, QColor(255, 255, 255, 40));

    QFont f = QApplication::font();
    f.setBold(true);
    // At size 64 a single character is 36 pixels high and a longer text 24.
    f.setPixelSize(qRound(size * (glyph.size() > 1 ? 0.38 : 0.56)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, glyph);
    return pm;
}

QIcon tile(const QColor& color, const QString& glyph) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(drawTile(color, glyph, size));
    return icon;
}

}  // namespace

QIcon app() {
    return tile(QColor(0x1f, 0x6f, 0x8b), QStringLiteral("澄"));
}

}  // namespace icons
