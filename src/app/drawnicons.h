#pragma once
// The program's own icon, drawn in code: a coloured rounded tile with one white glyph, sharp at
// every size.

#include <QIcon>

namespace icons {

// Shared by every window.
QIcon app();

}  // namespace icons
