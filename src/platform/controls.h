#pragma once
// Builders of named controls: a window's controls carry their names, so tests find them.

#include <QString>
#include <initializer_list>

class QDateEdit;
class QDialog;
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

// The closing buttons of a dialog and their row: OK, then Cancel, at the right.
struct DialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;
};
// Their names and captions, and whether OK is the default button (pressed by Enter in a box that
// has no Enter of its own); without it Enter presses nothing. Every member has a default, so a
// dialog names only what differs.
struct OkCancel {
    const char* okName = "cmdOK";
    QString okCaption = QStringLiteral("确定(&O)");
    const char* cancelName = "cmdCC";
    QString cancelCaption = QStringLiteral("取消(&C)");
    bool okIsDefault = true;
};
// Makes the two buttons, OK first, and their row. Cancel is never pressed by Enter and rejects the
// dialog, as Esc and the close box do; what OK does is the dialog's.
DialogButtons okCancelRow(QDialog* dialog, const OkCancel& buttons = {});
