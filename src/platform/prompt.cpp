/*
 * Sends each message, question and input request to the current handler, which is the one opening
 * Qt's boxes unless another is installed. The free functions add the icon and swap the order of
 * text and title, which the handler takes title first.
 */
#include "platform/prompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace prompt {

namespace {

class RealHandler : public Handler {
public:
    void message(QWidget* parent, Icon icon, const QString& title, const QString& text) override {
        QMessageBox box(parent);
        box.setWindowTitle(title);
        box.setText(text);
        box.setIcon(icon == Icon::Info       ? QMessageBox::Information
                    : icon == Icon::Critical ? QMessageBox::Critical
                                             : QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }
    bool ask(QWidget* parent, const QString& title, const QString& text, bool defaultYes) override {
        QMessageBox box(parent);
        box.setWindowTitle(title);
        box.setText(text);
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
        // Esc or closing the box counts as No, even where Yes is the default button.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    QString input(QWidget* parent, const QString& title, const QString& text,
                  const QString& initial) override {
        bool ok = false;
        const QString s =
            QInputDialog::getText(parent, title, text, QLineEdit::Normal, initial, &ok);
        // Cancelling returns the same empty string as accepting an empty field, so callers cannot
        // tell them apart.
        return ok ? s : QString();
    }
};

RealHandler gReal;
// Never null: `setHandler` maps nullptr to `gReal`, so the functions below call it unchecked.
Handler* gHandler = &gReal;

}  // namespace

// The handler is not owned. It must outlive its use here, so restore the real one before
// destroying it.
void setHandler(Handler* handler) {
    gHandler = handler ? handler : &gReal;
}

void info(QWidget* parent, const QString& text, const QString& title) {
    gHandler->message(parent, Icon::Info, title, text);
}
void warn(QWidget* parent, const QString& text, const QString& title) {
    gHandler->message(parent, Icon::Warning, title, text);
}
void error(QWidget* parent, const QString& text, const QString& title) {
    gHandler->message(parent, Icon::Critical, title, text);
}
bool ask(QWidget* parent, const QString& text, const QString& title, bool defaultYes) {
    return gHandler->ask(parent, title, text, defaultYes);
}
QString input(QWidget* parent, const QString& text, const QString& title, const QString& initial) {
    return gHandler->input(parent, title, text, initial);
}

}  // namespace prompt
