// A pool for blocking work, sized like the blocking pools of task runtimes: a thread is started
// whenever no thread is idle, up to `max_threads`; work that finds every thread busy then waits in
// the queue for the next free one. A thread that stays idle for `keep_alive` ends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace rx20::app {

class BlockingPool {
public:
    struct Limits {
        // Far above what the program runs at once (eight queued executes, a listing, a save and a
        // connect), so that no real call ever waits for a thread; a flood of calls is held to this many
        // threads instead of exhausting the user's thread limit.
        std::size_t max_threads = 512;
        std::chrono::milliseconds keep_alive = std::chrono::seconds(10);
    };

    BlockingPool() : BlockingPool(Limits{}) {}
    explicit BlockingPool(Limits limits);
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;
    // Runs the work still queued, then joins every thread.
    ~BlockingPool();

    // Runs `work` on an idle thread, on a new one, or, when neither is to be had, on the next thread
    // that becomes free. Throws `std::system_error`, with nothing queued, only when no thread runs and
    // none can be started; the next call tries again. An exception that escapes `work` ends the
    // process, so callers catch what their work may throw.
    void spawn(std::function<void()> work);

    // Threads started and not yet ended.
    [[nodiscard]] std::size_t thread_count() const;

private:
    using Threads = std::list<std::thread>;

    // Starts a thread when the queue holds more work than idle threads can take; false when the
    // start failed.
    bool start_thread_if_needed();
    void serve(Threads::iterator self);

    const Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
    Threads threads_;  // a thread that ends after its keep-alive detaches itself and leaves the list
};

}  // namespace rx20::app
