#pragma once
// Every message box, Yes/No question and input box of the program goes through here, so that
// tests can script the answers and read what was shown.

#include <QString>
#include <functional>

class QWidget;

namespace prompt {

enum class Icon { Info, Warning, Critical, Question };

inline const QString kTitle = QStringLiteral("提示");

void info(QWidget* parent, const QString& text, const QString& title = kTitle);
void warn(QWidget* parent, const QString& text, const QString& title = kTitle);
void error(QWidget* parent, const QString& text, const QString& title = kTitle);
// A Yes/No question with the question icon; true only for Yes.
bool ask(QWidget* parent, const QString& text, const QString& title, bool defaultYes);
// An input box; "" when cancelled or left empty.
QString input(QWidget* parent, const QString& text, const QString& title = kTitle,
              const QString& initial = QString());

// What the program shows is answered by a handler: the real one opens Qt's boxes, a test installs
// its own.
class Handler {
public:
    virtual ~Handler() = default;
    virtual void message(QWidget* parent, Icon icon, const QString& title, const QString& text) = 0;
    virtual bool ask(QWidget* parent, const QString& title, const QString& text,
                     bool defaultYes) = 0;
    virtual QString input(QWidget* parent, const QString& title, const QString& text,
                          const QString& initial) = 0;
};

// nullptr restores the real boxes.
void setHandler(Handler* handler);

}  // namespace prompt
