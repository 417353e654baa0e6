/*
 * Event filters for the keyboard: one admits only digits, or digits and a point, another runs an
 * action on Enter, and a third makes Enter click the focused button. Answering true swallows an
 * event, false lets it go on to its widget. The functions that install a filter make it a child of
 * the object it watches, so it is deleted along with it.
 */
#include "platform/keyfilter.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

KeyFilter::KeyFilter(Kind kind, QObject* parent) : QObject(parent), kind_(kind) {}

// Only the ASCII digits count; a full-width ５ is refused.
bool KeyFilter::admits(QChar c) const {
    if (c >= u'0' && c <= u'9') return true;
    return kind_ == Kind::Decimal && c == u'.';
}

// Text with a character the filter does not admit is dropped with a beep.
bool KeyFilter::rejects(const QString& text) const {
    for (QChar ch : text) {
        if (!admits(ch)) {
            QApplication::beep();
            return true;
        }
    }
    return false;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type nothing (arrows, Delete, Enter, Tab, Esc, shortcuts) pass.
        if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QChar c = text.at(0);
        // Backspace, Enter, Tab and Esc (27) carry a control character as their text, so the
        // empty-text test above does not catch them, and rejects() would beep at them.
        if (c == u'\b' || c == u'\r' || c == u'\n' || c == u'\t' || c == QChar(27)) return false;
        return rejects(text);
    }
    // Text from an input method comes without key presses. Only what it commits is checked: a
    // composition still under way commits an empty string and passes, while one wrong character
    // drops the whole commit.
    if (event->type() == QEvent::InputMethod)
        return rejects(static_cast<QInputMethodEvent*>(event)->commitString());
    return QObject::eventFilter(watched, event);
}

namespace {
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key, Enter the one on the keypad.
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        action_();
        // Swallowed, so that the same key does not also press a dialog's default button.
        return true;
    }

private:
    std::function<void()> action_;
};
}  // namespace

void EnterRuns(QWidget* box, std::function<void()> action) {
    box->installEventFilter(new EnterFilter(box, std::move(action)));
}

namespace {
class ButtonEnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // Enter on the keypad carries the keypad modifier, which is let through; with Ctrl, Shift
        // or Alt the key is left alone.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        // Installed on the application, the filter sees key presses for all its objects, so
        // anything but an enabled button holding the focus is passed on.
        if (!button || !button->isEnabled() || !button->hasFocus()) return false;
        button->click();
        return true;
    }
};
}  // namespace

void EnterPressesFocusedButtons(QObject* application) {
    application->installEventFilter(new ButtonEnterFilter(application));
}

void DigitKeyFilter(QWidget* box) {
    box->installEventFilter(new KeyFilter(KeyFilter::Kind::Digits, box));
}

void DecimalKeyFilter(QWidget* box) {
    box->installEventFilter(new KeyFilter(KeyFilter::Kind::Decimal, box));
}
