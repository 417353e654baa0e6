#include "platform/background.h"

namespace background {

void run(const std::function<void()>& work, const std::function<void()>& pump) {
    std::future<void> done = std::async(std::launch::async, work);
    wait(done, pump);
    done.get();
}

}  // namespace background
