#pragma once
// A small window that shows how far a long job has come while the job runs on this thread. Every
// update also handles the events that wait (at most every few tens of milliseconds), so every
// window of the program stays painted; input reaches none of them but this one meanwhile.

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    // With a `stop`, the window offers "取消" (and Esc), which calls it: for a job that `stop`
    // ends at once, after which the job closes the window as at its end.
    ProgressWindow(QWidget* parent, const QString& caption, std::function<void()> stop = {});
    ~ProgressWindow() override;

    // Whether a job shows its progress now. Such a job may be inside a statement of the shop's
    // connection while the events are handled, and the connection refuses any other statement
    // meanwhile: work that an event starts and that would reach the database waits until no
    // progress window is open.
    static bool anyOpen();

    // A new stage of the job, with its words; `measured` false shows a moving bar only.
    void stage(const QString& text, bool measured);
    // How far the stage has come; handles the waiting events.
    void set(qint64 done, qint64 total);
    // Handles the waiting events without a new figure.
    void pump();

    QLabel* lblStage;
    QProgressBar* bar;
    QPushButton* cmdStop = nullptr;

protected:
    // The job decides when the window goes: neither Esc nor the close box stops it halfway. Esc
    // is "取消" where the job offers a stop.
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QElapsedTimer since_;
    std::function<void()> stop_;
};

// Work that runs whole on this thread before its window can show (a ranking's recompute, the
// statistics). While it is short nothing shows and nothing else runs; past a moment a progress
// window with `text` appears and the waiting events are handled between its steps, so no window
// stops for long and no click reaches anything but the progress window.
class Working {
public:
    static constexpr int kShowAfterMs = 100;

    Working(QWidget* parent, QString caption, QString text);
    // A wait for work on another thread that `stop` ends at once (an HTTP request): the window
    // offers it as "取消". Nothing of this thread is busy meanwhile, so before the window shows
    // the events other than the operator's input are handled too.
    Working(QWidget* parent, QString caption, QString text, std::function<void()> stop);
    ~Working();
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;

    // Called often by the work: shows the window once the work has taken a moment, then handles
    // the waiting events every few tens of milliseconds.
    void pump();
    bool shown() const { return window_ != nullptr; }

private:
    QWidget* parent_;
    QString caption_;
    QString text_;
    std::function<void()> stop_;
    QElapsedTimer since_;
    std::unique_ptr<ProgressWindow> window_;
};
