#pragma once
// A small window that shows how far a long job has come while the job runs on this thread. Every
// update also handles the events that wait (at most every few tens of milliseconds), so every
// window of the program stays painted; input reaches none of them but this one meanwhile.

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    ProgressWindow(QWidget* parent, const QString& caption);

    // A new stage of the job, with its words; `measured` false shows a moving bar only.
    void stage(const QString& text, bool measured);
    // How far the stage has come; handles the waiting events.
    void set(qint64 done, qint64 total);
    // Handles the waiting events without a new figure.
    void pump();

    QLabel* lblStage;
    QProgressBar* bar;

protected:
    // The job decides when the window goes: neither Esc nor the close box stops it halfway.
    void reject() override {}
    void closeEvent(QCloseEvent* e) override;

private:
    QElapsedTimer since_;
};
