#include "platform/background.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <chrono>

namespace background {

namespace {
// How often a pump runs while the work goes on: often enough for a moving progress bar and a
// window that answers, rarely enough to cost nothing.
constexpr std::chrono::milliseconds kTurn(10);
}  // namespace

void Bell::ring() {
    const std::lock_guard lock(m_);
    rung_ = true;
    rang_.notify_all();
    if (sleeper_) sleeper_->wakeUp();
}

bool Bell::rung() const {
    const std::lock_guard lock(m_);
    return rung_;
}

void Bell::wait(const std::function<void()>& pump) {
    std::unique_lock lock(m_);
    if (!pump) {
        rang_.wait(lock, [this] { return rung_; });
        return;
    }
    do {
        lock.unlock();
        pump();
        lock.lock();
    } while (!rang_.wait_for(lock, kTurn, [this] { return rung_; }));
}

void Bell::wait(QEventLoop::ProcessEventsFlags events) {
    QAbstractEventDispatcher* const loop = QAbstractEventDispatcher::instance();
    if (!loop) {  // a thread without events: nothing to handle
        wait(std::function<void()>());
        return;
    }
    {
        const std::lock_guard lock(m_);
        sleeper_ = loop;
    }
    QCoreApplication::processEvents(events);
    // The ring wakes the loop: the sleep ends at the work's end as at any event.
    while (!rung()) QCoreApplication::processEvents(events | QEventLoop::WaitForMoreEvents);
    const std::lock_guard lock(m_);
    sleeper_ = nullptr;
}

void run(const std::function<void()>& work, const std::function<void()>& pump) {
    Job<void> job(work);
    job.wait(pump);
    job.get();
}

void runHandlingEvents(const std::function<void()>& work, QEventLoop::ProcessEventsFlags events) {
    Job<void> job(work);
    job.wait(events);
    job.get();
}

}  // namespace background
