#include "shell/gtk/interruptible_call.hpp"

#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../../log_export/temp_dir.hpp"

namespace rx20::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// GLib's blocking open of a FIFO without a writer is broken off and GLib reports the failure; if
// it is not, a writer that comes and goes lets the open return, so that a failure ends the test.
TEST(InterruptibleCall, BreaksOffGlibWaitingOnAFifo) {
    const rx20::test_support::TempDir temp;
    const fs::path fifo = temp.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        gboolean read_whole = TRUE;
        run_interruptible(
            [&] {
                gchar* contents = nullptr;
                read_whole = g_file_get_contents(fifo.c_str(), &contents, nullptr, nullptr);
                g_free(contents);
            },
            20ms);
        return read_whole;
    });
    const bool in_time = read.wait_for(10s) == std::future_status::ready;
    if (!in_time) {
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_TRUE(in_time) << "GLib still waited on the FIFO";
    EXPECT_FALSE(read.get());
}

// A call that ends by itself runs once, undisturbed, and the signal's handling is as before.
TEST(InterruptibleCall, LeavesACallThatEndsAloneAndTheSignalAsTheyWere) {
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGURG, nullptr, &before), 0);
    int runs = 0;
    run_interruptible(
        [&] {
            ++runs;
            std::this_thread::sleep_for(50ms);  // signalled several times meanwhile
        },
        10ms);
    EXPECT_EQ(runs, 1);
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGURG, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace rx20::shell
