#include <gtest/gtest.h>

#include <atomic>
#include <latch>

#include "app/blocking_pool.hpp"

namespace rx20::app {
namespace {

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

TEST(BlockingPool, DestructionRunsQueuedWorkFirst) {
    std::atomic<int> finished = 0;
    {
        BlockingPool pool;
        std::latch release(1);
        pool.spawn([&] { release.wait(); ++finished; });
        for (int i = 0; i < 50; ++i) {
            pool.spawn([&] { ++finished; });
        }
        release.count_down();
    }
    EXPECT_EQ(finished, 51);
}

}  // namespace
}  // namespace rx20::app
