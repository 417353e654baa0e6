#pragma once
// The two key filters of number boxes. A key that types anything else is dropped with a beep;
// editing and navigation keys pass.

#include <QObject>

class QLineEdit;

class KeyFilter : public QObject {
    Q_OBJECT
public:
    enum class Kind { Digits, Decimal };
    KeyFilter(Kind kind, QObject* parent);
    bool admits(QChar c) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind kind_;
};

// DigitKeyFilter: 0-9 and Backspace. DecimalKeyFilter: also ".".
void DigitKeyFilter(QLineEdit* box);
void DecimalKeyFilter(QLineEdit* box);
