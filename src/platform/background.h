#pragma once
// Work that cannot be cut into steps (SQLite's check of a whole file, a flush of a large file to
// the disk, an HTTP request) runs on a thread of its own while this thread goes on handling its
// events. The work's end wakes the waiting thread at once: a wait costs no more than the work,
// lets the events through at least once however soon the work ends, and never spins.

#include <QEventLoop>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

class QAbstractEventDispatcher;

namespace background {

// Tells the thread waiting for a work that the work has ended.
class Bell {
public:
    void ring();  // by the work, at its end
    bool rung() const;
    // Until the bell rings, `pump` runs at once and then every few milliseconds; it decides which
    // events go through. Without a pump nothing runs meanwhile.
    void wait(const std::function<void()>& pump);
    // Until the bell rings, the events that `events` admits are handled as they come, at least one
    // pass of them however soon it rings; in between the thread sleeps in its event loop.
    void wait(QEventLoop::ProcessEventsFlags events);

private:
    mutable std::mutex m_;
    std::condition_variable rang_;
    bool rung_ = false;
    QAbstractEventDispatcher* sleeper_ = nullptr;  // the event loop of the waiting thread
};

// A work started on a thread of its own, and its result once it has ended.
template <typename T>
class Job {
public:
    Job() = default;
    template <typename F>
    explicit Job(F work) : bell_(std::make_shared<Bell>()) {
        result_ = std::async(std::launch::async, [bell = bell_, work = std::move(work)]() mutable {
            const struct Ring {
                Bell& bell;
                ~Ring() { bell.ring(); }
            } ring{*bell};
            return work();
        });
    }

    bool valid() const { return result_.valid(); }
    bool ended() const { return bell_ && bell_->rung(); }
    // Waits for the end beside this thread's events (Bell::wait), or with nothing running.
    void wait(const std::function<void()>& pump) const {
        bell_->wait(pump);
        result_.wait();
    }
    void wait(QEventLoop::ProcessEventsFlags events) const {
        bell_->wait(events);
        result_.wait();
    }
    void wait() const { result_.wait(); }
    T get() { return result_.get(); }

private:
    std::future<T> result_;
    std::shared_ptr<Bell> bell_;
};

// Starts `work` on a thread of its own.
template <typename F>
auto start(F work) {
    return Job<decltype(work())>(std::move(work));
}

// Runs `work` on a thread of its own until it ends, with `pump` on this one meanwhile (see
// Bell::wait). `work` must touch nothing that the pump or the events reach.
void run(const std::function<void()>& work, const std::function<void()>& pump);
void runHandlingEvents(const std::function<void()>& work, QEventLoop::ProcessEventsFlags events);

}  // namespace background
