#include "shell/gtk/glib_user_dirs.hpp"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "downloads/download_directory.hpp"
#include "../../log_export/temp_dir.hpp"

namespace rx20::shell {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(GlibUserDirs, ReadableOnlyWhenNothingThereCanBlock) {
    const rx20::test_support::TempDir temp;
    const fs::path fifo = temp.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> put;
        bool readable;
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, true},
        {"a dangling link", [&](const fs::path& at) { fs::create_symlink(temp.path() / "none", at); }, true},
        {"a small file", [](const fs::path& at) { write_file(at, "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n"); }, true},
        {"a file of the limit",
         [](const fs::path& at) { write_file(at, std::string(downloads::user_dirs_limit, '#')); }, true},
        {"a file past the limit",
         [](const fs::path& at) { write_file(at, std::string(downloads::user_dirs_limit + 1, '#')); }, false},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, true},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, false},
        {"a link to a FIFO", [&](const fs::path& at) { fs::create_symlink(fifo, at); }, false},
        {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, false},
        {"a link to a kernel file without end",
         [](const fs::path& at) { fs::create_symlink("/proc/self/pagemap", at); }, false},
        {"a link to a small kernel file", [](const fs::path& at) { fs::create_symlink("/proc/self/status", at); },
         false},
        {"a link to a file of sysfs",
         [](const fs::path& at) { fs::create_symlink("/sys/devices/system/cpu/online", at); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path at = temp.path() / std::to_string(n++);
        c.put(at);
        EXPECT_EQ(glib_can_read_user_dirs(at), c.readable) << c.what;
    }
}

// Whether `load` returned within a few seconds. If it waits on the FIFO `fifo`, a writer that comes
// and goes at once lets it return, so that a failure does not hang the test.
bool returns_in_time(const std::function<bool()>& load, const fs::path& fifo, bool& loaded) {
    auto done = std::async(std::launch::async, load);
    const bool in_time = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!in_time) {
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    loaded = done.get();
    return in_time;
}

// GLib keeps its configuration folder and its special folders for the whole process, so this runs
// in a test program of its own, its environment set before GLib is first asked.
TEST(GlibUserDirs, LoadedOnceNothingThereCanBlock) {
    const rx20::test_support::TempDir temp;
    const fs::path config = temp.path() / "config";
    const fs::path user_dirs = config / "user-dirs.dirs";
    fs::create_directories(config);
    ::setenv("HOME", temp.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    ASSERT_EQ(::mkfifo(user_dirs.c_str(), 0600), 0);
    bool loaded = true;
    EXPECT_TRUE(returns_in_time(load_glib_user_dirs, user_dirs, loaded)) << "GLib waited on the FIFO";
    EXPECT_FALSE(loaded);

    fs::remove(user_dirs);
    fs::create_symlink("/dev/zero", user_dirs);
    EXPECT_FALSE(load_glib_user_dirs());

    fs::remove(user_dirs);
    write_file(user_dirs, "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n");
    EXPECT_TRUE(load_glib_user_dirs());
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    ASSERT_NE(downloads, nullptr);
    EXPECT_EQ(fs::path(downloads), temp.path() / "Dl");
}

}  // namespace
}  // namespace rx20::shell
