#pragma once
// Builders of named controls: a window's controls carry their names, so tests find them.

#include <QString>
#include <initializer_list>

class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Gives a control its name and hands it back, for building and naming in one expression.
template <typename T>
T* named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// A push button that Enter in a box never presses.
QPushButton* plainButton(QWidget* parent, const char* name, const QString& caption);
// The dialog's default button: Enter in a box that has no Enter of its own presses it.
QPushButton* defaultButton(QWidget* parent, const char* name, const QString& caption);
QLabel* namedLabel(QWidget* parent, const char* name, const QString& caption);
// A date box that drops down a calendar and shows yyyy-MM-dd.
QDateEdit* datePicker(QWidget* parent, const char* name);

// Controls and captions in a row, left to right, the rest of the width left empty.
QHBoxLayout* leftRow(std::initializer_list<QWidget*> widgets);
