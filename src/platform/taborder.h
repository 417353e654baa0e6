#pragma once
// The Tab order of a window as the eye reads it.

class QWidget;

// Sets the Tab order of `window`'s controls to the order in which its layout shows them: top to
// bottom, left to right, so the closing buttons of the last row come last. A box reads in the
// order of its items, a grid and a form row by row; the controls of a group or a panel with a
// layout of its own follow where that holder stands. Hidden controls take their places too, for
// when they show. Run it once the window is built.
void TabFollowsLayout(QWidget* window);
