#include "platform/background.h"

#include <chrono>
#include <future>

namespace background {

void run(const std::function<void()>& work, const std::function<void()>& pump) {
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (pump) pump();
    done.get();
}

}  // namespace background
