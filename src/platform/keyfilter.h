#pragma once
// Key filters: the two of number boxes (a key that types anything else is dropped with a beep;
// editing and navigation keys pass), Enter running a box's own action, and the application-wide
// rule that Enter on a focused button presses it.

#include <QObject>
#include <functional>

class QWidget;

class KeyFilter : public QObject {
    Q_OBJECT
public:
    enum class Kind { Digits, Decimal };
    KeyFilter(Kind kind, QObject* parent);
    bool admits(QChar c) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool rejects(const QString& text) const;
    Kind kind_;
};

// DigitKeyFilter: 0-9 and Backspace. DecimalKeyFilter: also ".". `box` is a line edit or an
// editable combo box (whose own keys reach its line edit past any filter there).
void DigitKeyFilter(QWidget* box);
void DecimalKeyFilter(QWidget* box);

// Enter (either key) in `box` runs `action` and goes no further: it does not press the window's
// default button.
void EnterRuns(QWidget* box, std::function<void()> action);

// Enter on a focused push button presses that button, as Space does; only Enter elsewhere reaches
// the window's default button. Installed once for the whole application.
void EnterPressesFocusedButtons(QObject* application);
