#pragma once
// Work that cannot be cut into steps (SQLite's check of a whole file, a flush of a large file to
// the disk) runs on a thread of its own while this thread goes on handling its events.

#include <functional>

namespace background {

// Runs `work` on a thread of its own and `pump` on this one every few milliseconds until the work
// ends. `work` must touch nothing that `pump` reaches.
void run(const std::function<void()>& work, const std::function<void()>& pump);

}  // namespace background
