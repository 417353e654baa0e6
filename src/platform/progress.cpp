/*
 * Keeps the program painted while a job occupies this thread, by running the event loop from
 * inside the job's own calls. `ProgressWindow` does so at each new stage and, at most once per
 * `kTurnMs`, from `set` and `pump`; `Working` delays creating such a window until the job has
 * lasted `kShowAfterMs`. Event handlers can therefore run inside these calls, and `gOpen` lets
 * them find out.
 */
#include "platform/progress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Often enough for a smooth bar and a responsive window, rarely enough to cost nothing.
constexpr int kTurnMs = 30;
int gOpen = 0;
}  // namespace

bool ProgressWindow::anyOpen() {
    return gOpen > 0;
}

ProgressWindow::~ProgressWindow() {
    --gOpen;
}

ProgressWindow::ProgressWindow(QWidget* parent, const QString& caption, std::function<void()> stop)
    : QDialog(parent), stop_(std::move(stop)) {
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(caption);
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
    setWindowModality(Qt::ApplicationModal);
    lblStage = new QLabel(this);
    lblStage->setObjectName(QStringLiteral("lblStage"));
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setMinimumWidth(360);
    auto* top = new QVBoxLayout(this);
    top->addWidget(lblStage);
    top->addWidget(bar);
    if (stop_) {
        cmdStop = new QPushButton(QStringLiteral("取消"), this);
        cmdStop->setObjectName(QStringLiteral("cmdStop"));
        connect(cmdStop, &QPushButton::clicked, this, &ProgressWindow::reject);
        top->addWidget(cmdStop, 0, Qt::AlignRight);
    }
    top->setSizeConstraint(QLayout::SetFixedSize);
    // Counted before the first events are handled, so whatever they start already sees `anyOpen()`
    // as true.
    ++gOpen;
    show();
    since_.start();
    QCoreApplication::processEvents();
}

void ProgressWindow::stage(const QString& text, bool measured) {
    lblStage->setText(text);
    // A range of 0 to 0 is how Qt shows a busy bar; `set` recognises it by its maximum and leaves
    // the value alone.
    bar->setRange(0, measured ? 100 : 0);
    bar->setValue(0);
    QCoreApplication::processEvents();
    since_.restart();
}

void ProgressWindow::set(qint64 done, qint64 total) {
    // 50 of 200 gives 25; a count past the total stays at 100. A total of 0 or less is skipped,
    // which also avoids dividing by zero.
    if (total > 0 && bar->maximum() > 0)
        bar->setValue(static_cast<int>(std::min<qint64>(100, done * 100 / total)));
    pump();
}

void ProgressWindow::pump() {
    if (since_.elapsed() < kTurnMs) return;
    QCoreApplication::processEvents();
    since_.restart();
}

// Does not call the base class, so the window stays open until the job destroys it.
void ProgressWindow::reject() {
    if (stop_) stop_();
}

void ProgressWindow::closeEvent(QCloseEvent* e) {
    // Spontaneous events come from the window system, that is from the user; a `close()` from the
    // program still works.
    if (e->spontaneous())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

Working::Working(QWidget* parent, QString caption, QString text)
    : parent_(parent), caption_(std::move(caption)), text_(std::move(text)) {
    since_.start();
}

Working::Working(QWidget* parent, QString caption, QString text, std::function<void()> stop)
    : Working(parent, std::move(caption), std::move(text)) {
    stop_ = std::move(stop);
}

Working::~Working() = default;

void Working::pump() {
    if (window_) {
        window_->pump();
        return;
    }
    if (since_.elapsed() < kShowAfterMs) {
        // User input is held back, because no modal window blocks clicks on the other windows yet.
        if (stop_) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    window_ = std::make_unique<ProgressWindow>(parent_, caption_, stop_);
    window_->stage(text_, false);
}
