#pragma once
// The look beneath the skins: Fusion with one set of pictures, the Tango icons shipped beside the
// program, on the toolbars, in message boxes and in the pickers; buttons without pictures, as
// every button of the program is; one tick for the chosen entry of a menu, with or without a
// skin; the size grip of a status bar in the bar's own colours.

#include <QIcon>
#include <QString>

class QApplication;
class QStatusBar;

namespace look {

// The style and the icon set of the whole program; once, before any window.
void install(QApplication& app);

// A picture of the shipped set by its freedesktop name; a null icon when it is missing.
QIcon icon(const QString& name);

// The bar's size grip draws only its dots, in the bar's text colour: a skin that paints its bar
// differently from its windows leaves no foreign square in the corner.
void drawSizeGripInBarColours(QStatusBar* bar);

}  // namespace look
