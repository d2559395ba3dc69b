#include "shell/gtk/main_loop.hpp"

#include <atomic>
#include <thread>

#include <glib.h>
#include <gtest/gtest.h>

namespace rx20::shell {
namespace {

// As after the window has closed: no loop owns the main context while a worker posts its answer.
TEST(MainLoopPost, ATaskFromAWorkerNeverRunsOnTheWorkerEvenWithNoLoopRunning) {
    std::atomic<std::thread::id> ran_on{};
    std::thread worker([&ran_on] { post_to_main_loop([&ran_on] { ran_on = std::this_thread::get_id(); }); });
    worker.join();
    EXPECT_EQ(ran_on.load(), std::thread::id{}) << "the task ran on the worker thread";
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_EQ(ran_on.load(), std::this_thread::get_id());
}

}  // namespace
}  // namespace rx20::shell
