#pragma once
// Icons drawn in code: a coloured rounded tile with one white glyph, sharp at every size.

#include <QColor>
#include <QIcon>
#include <QString>

namespace icons {

QIcon tile(const QColor& color, const QString& glyph);
// The program's own icon, shared by every window.
QIcon app();

}  // namespace icons
