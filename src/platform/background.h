#pragma once
// Work that cannot be cut into steps (SQLite's check of a whole file, a flush of a large file to
// the disk) runs on a thread of its own while this thread goes on handling its events.

#include <chrono>
#include <functional>
#include <future>

namespace background {

// Waits for work already running on a thread of its own, running `pump` on this one every few
// milliseconds meanwhile.
template <typename T>
void wait(const std::future<T>& work, const std::function<void()>& pump) {
    while (work.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (pump) pump();
}

// Runs `work` on a thread of its own and `pump` on this one every few milliseconds until the work
// ends. `work` must touch nothing that `pump` reaches.
void run(const std::function<void()>& work, const std::function<void()>& pump);

}  // namespace background
