#include "app/blocking_pool.hpp"

namespace rx20::app {

BlockingPool::~BlockingPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void BlockingPool::spawn(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    if (queue_.size() <= idle_) {
        wake_.notify_one();
        return;
    }
    try {  // every idle thread already has queued work to take
        threads_.emplace_back([this] { serve(); });
    } catch (...) {
        queue_.pop_back();
        throw;
    }
}

std::size_t BlockingPool::thread_count() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void BlockingPool::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) {
            return;
        }
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        work();
        work = nullptr;  // drop what the work holds before taking the lock again
        lock.lock();
    }
}

}  // namespace rx20::app
