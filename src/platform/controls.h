#pragma once
// Builders of named controls: a window's controls carry their names, so tests find them.

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Gives a control its name and hands it back, for building and naming in one expression.
template <typename T>
T* named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// A push button that Enter in a box never presses: a window that has a default button sets it
// itself.
QPushButton* plainButton(QWidget* parent, const char* name, const QString& caption);
QLabel* namedLabel(QWidget* parent, const char* name, const QString& caption);
