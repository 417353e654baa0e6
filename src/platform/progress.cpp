#include "platform/progress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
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

ProgressWindow::ProgressWindow(QWidget* parent, const QString& caption) : QDialog(parent) {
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
    top->setSizeConstraint(QLayout::SetFixedSize);
    ++gOpen;
    show();
    since_.start();
    QCoreApplication::processEvents();
}

void ProgressWindow::stage(const QString& text, bool measured) {
    lblStage->setText(text);
    bar->setRange(0, measured ? 100 : 0);
    bar->setValue(0);
    QCoreApplication::processEvents();
    since_.restart();
}

void ProgressWindow::set(qint64 done, qint64 total) {
    if (total > 0 && bar->maximum() > 0)
        bar->setValue(static_cast<int>(std::min<qint64>(100, done * 100 / total)));
    pump();
}

void ProgressWindow::pump() {
    if (since_.elapsed() < kTurnMs) return;
    QCoreApplication::processEvents();
    since_.restart();
}

void ProgressWindow::closeEvent(QCloseEvent* e) {
    if (e->spontaneous())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

Working::Working(QWidget* parent, QString caption, QString text)
    : parent_(parent), caption_(std::move(caption)), text_(std::move(text)) {
    since_.start();
}

Working::~Working() = default;

void Working::pump() {
    if (window_) {
        window_->pump();
        return;
    }
    if (since_.elapsed() < kShowAfterMs) return;
    window_ = std::make_unique<ProgressWindow>(parent_, caption_);
    window_->stage(text_, false);
}
