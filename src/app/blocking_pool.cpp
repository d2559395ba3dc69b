#include "app/blocking_pool.hpp"

#include <iterator>
#include <system_error>
#include <utility>

namespace rx20::app {

BlockingPool::BlockingPool(Limits limits) : limits_(limits) {}

BlockingPool::~BlockingPool() {
    Threads threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads) {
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
    if (!start_thread_if_needed() && threads_.empty()) {
        queue_.pop_back();  // no thread would ever take it
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
}

bool BlockingPool::start_thread_if_needed() {
    if (threads_.size() >= limits_.max_threads) {
        return true;  // a busy thread takes the work when it is done
    }
    threads_.emplace_back();
    const auto self = std::prev(threads_.end());
    try {
        *self = std::thread([this, self] { serve(self); });
    } catch (const std::system_error&) {
        threads_.erase(self);
        return false;
    }
    return true;
}

std::size_t BlockingPool::thread_count() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void BlockingPool::serve(Threads::iterator self) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        const bool woken = wake_.wait_for(lock, limits_.keep_alive, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) {  // stopping, or idle for the whole keep-alive
            if (!woken) {
                // Past this the thread touches nothing of the pool but the mutex it unlocks, so the
                // destructor, which takes that mutex, need not wait for it.
                self->detach();
                threads_.erase(self);
            }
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
