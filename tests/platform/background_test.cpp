#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/background.h"

namespace {

// Waits on the work's thread, within bounds, for something this thread does meanwhile: a wait
// that let nothing through fails the test instead of hanging it.
bool awaited(const std::atomic<bool>& done) {
    for (int i = 0; i < 10000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done;
}

// Work that ends before any turn would have come still lets the events through once: a send to a
// service that answers at once answers its window and its stop. Here the work has ended before
// the wait begins. Without a pump nothing runs (a destructor's wait must not reach the half-gone
// window).
TEST(Background, AWaitLetsTheEventsThroughHoweverSoonTheWorkEnds) {
    using Job = background::Job<void>;
    const struct {
        const char* what;
        std::function<void(const Job& job)> wait;
        bool handled;
    } cases[] = {
        {"with a pump", [](const Job& job) { job.wait([] { QCoreApplication::processEvents(); }); },
         true},
        {"handling the events", [](const Job& job) { job.wait(QEventLoop::AllEvents); }, true},
        {"handling all but the operator's input",
         [](const Job& job) { job.wait(QEventLoop::ExcludeUserInputEvents); }, true},
        {"without a pump", [](const Job& job) { job.wait(std::function<void()>()); }, false},
    };
    for (const auto& c : cases) {
        const Job job([] {});
        job.wait();  // with nothing running
        ASSERT_TRUE(job.ended()) << c.what;
        bool ran = false;
        QMetaObject::invokeMethod(
            qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
        c.wait(job);
        EXPECT_EQ(ran, c.handled) << c.what;
        QCoreApplication::processEvents();  // what the wait left
    }
}

// While the work goes on, the waiting thread goes on too: an event posted meanwhile is handled
// while the work still runs, and a pump keeps turning.
TEST(Background, TheWaitingThreadGoesOnWhileTheWorkRuns) {
    std::atomic<bool> handled = false;
    background::runHandlingEvents(
        [&handled] {
            QMetaObject::invokeMethod(
                qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
            EXPECT_TRUE(awaited(handled));
        },
        QEventLoop::AllEvents);

    std::atomic<int> turns = 0;
    std::atomic<bool> thirdTurn = false;
    background::run([&thirdTurn] { EXPECT_TRUE(awaited(thirdTurn)); },
                    [&] { thirdTurn = ++turns >= 3; });
    EXPECT_GE(turns, 3);
}

// A job's end can be looked at without waiting; its result is the work's.
TEST(Background, AJobTellsItsEndAndGivesItsResult) {
    std::atomic<bool> go = false;
    background::Job<int> job([&go] {
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 42;
    });
    EXPECT_TRUE(job.valid());
    EXPECT_FALSE(job.ended());
    go = true;
    job.wait(QEventLoop::AllEvents);
    EXPECT_TRUE(job.ended());
    EXPECT_EQ(job.get(), 42);
}

}  // namespace
