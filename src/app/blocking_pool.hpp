// A pool for blocking work that starts a new thread whenever no thread is idle, so that no work
// ever waits behind other blocking work. Idle threads are kept for the next work.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rx20::app {

class BlockingPool {
public:
    BlockingPool() = default;
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;
    // Runs the work still queued, then joins every thread.
    ~BlockingPool();

    // Runs `work` on an idle thread, or on a new one when none is idle; throws `std::system_error`,
    // with nothing queued, when a thread cannot be started. An exception that escapes `work` ends
    // the process, so callers catch what their work may throw.
    void spawn(std::function<void()> work);

    [[nodiscard]] std::size_t thread_count() const;

private:
    void serve();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace rx20::app
