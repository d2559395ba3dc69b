#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "app/blocking_pool.hpp"

namespace rx20::app {
namespace {

using namespace std::chrono_literals;

// Polls `probe` for up to `limit`.
template <class Probe>
bool eventually(Probe probe, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!probe()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Eight executes, a listing and a save in flight at once: each work waits until all of them run,
// which only ends if the pool started a thread for every one of them.
TEST(BlockingPool, NoWorkWaitsBehindBlockedWork) {
    constexpr int works = 10;
    std::latch all_running(works);
    std::atomic<int> finished = 0;
    {
        BlockingPool pool;
        for (int i = 0; i < works; ++i) {
            pool.spawn([&] {
                all_running.arrive_and_wait();
                ++finished;
            });
        }
        EXPECT_EQ(pool.thread_count(), static_cast<std::size_t>(works));
    }
    EXPECT_EQ(finished, works);
}

// Work beyond the bound waits for a busy thread and then runs; the pool never grows past its bound.
TEST(BlockingPool, WorkBeyondTheBoundIsQueuedForTheNextFreeThread) {
    constexpr int works = 40;
    std::latch release(1);
    std::atomic<int> running = 0;
    std::atomic<int> most_running = 0;
    std::atomic<int> finished = 0;
    BlockingPool pool({.max_threads = 4, .keep_alive = 10s});
    for (int i = 0; i < works; ++i) {
        pool.spawn([&] {
            const int now = ++running;
            for (int seen = most_running; now > seen && !most_running.compare_exchange_weak(seen, now);) {
            }
            release.wait();
            --running;
            ++finished;
        });
    }
    EXPECT_EQ(pool.thread_count(), 4u);
    EXPECT_TRUE(eventually([&] { return running == 4; }));
    release.count_down();
    EXPECT_TRUE(eventually([&] { return finished == works; }));
    EXPECT_EQ(most_running, 4);
    EXPECT_EQ(pool.thread_count(), 4u) << "the threads stay for their keep-alive";
}

// Idle threads end after the keep-alive, and the emptied pool starts threads again for new work.
TEST(BlockingPool, IdleThreadsEndAfterTheKeepAliveAndThePoolStartsAnew) {
    BlockingPool pool({.max_threads = 512, .keep_alive = 100ms});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        constexpr int works = 12;
        std::latch all_running(works);
        std::atomic<int> finished = 0;
        for (int i = 0; i < works; ++i) {
            pool.spawn([&] {
                all_running.arrive_and_wait();
                ++finished;
            });
        }
        EXPECT_TRUE(eventually([&] { return finished == works; }));
        EXPECT_TRUE(eventually([&] { return pool.thread_count() == 0; })) << pool.thread_count() << " threads left";
    }
}

TEST(BlockingPool, DestructionRunsQueuedWorkFirst) {
    std::atomic<int> finished = 0;
    {
        BlockingPool pool({.max_threads = 2, .keep_alive = 10s});
        std::latch release(1);
        pool.spawn([&] { release.wait(); ++finished; });
        for (int i = 0; i < 50; ++i) {
            pool.spawn([&] { ++finished; });
        }
        EXPECT_LE(pool.thread_count(), 2u);
        release.count_down();
    }
    EXPECT_EQ(finished, 51);
}

}  // namespace
}  // namespace rx20::app
