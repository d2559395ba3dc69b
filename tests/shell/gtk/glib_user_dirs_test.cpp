/*
 * Checks that GLib's special folders can be loaded without waiting on, or being flooded by,
 * whatever stands at the name user-dirs.dirs. The first test asks user_dirs_for_glib directly
 * which files it hands over. The others run load_glib_user_dirs in a forked child with its own
 * environment and memory cap, and the child reports its result as an exit code that the parent
 * turns back into a Start. The last one swaps the file for endless ones while the children load
 * it.
 */
#include "shell/gtk/glib_user_dirs.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "downloads/download_directory.hpp"
#include "../../log_export/temp_dir.hpp"

namespace rx20::shell {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(GlibUserDirs, OnlyASmallRegularFileOnADiskIsGivenToGlib) {
    const rx20::test_support::TempDir temp;
    const fs::path fifo = temp.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string setting = "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n";
    // Exactly the limit is still accepted; the case with one more "#" is the first size refused.
    const std::string full(downloads::user_dirs_limit, '#');
    struct Case {
        const char* what;
        // Creates the case's entry at the path it is given.
        std::function<void(const fs::path&)> put;
        std::optional<std::string> text;
    };
    // A text means that GLib may load, nullopt that it must not. A missing file, a dangling link
    // and a folder belong to the first group, since opening them can neither block nor deliver
    // endless data. Links are judged by their target, so a link to a FIFO is refused like the FIFO
    // itself.
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, ""},
        {"a dangling link", [&](const fs::path& at) { fs::create_symlink(temp.path() / "none", at); }, ""},
        {"a small file", [&](const fs::path& at) { write_file(at, setting); }, setting},
        {"a file of the limit", [&](const fs::path& at) { write_file(at, full); }, full},
        {"a file past the limit", [&](const fs::path& at) { write_file(at, full + "#"); }, std::nullopt},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, ""},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, std::nullopt},
        {"a link to a FIFO", [&](const fs::path& at) { fs::create_symlink(fifo, at); }, std::nullopt},
        {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, std::nullopt},
        {"a link to a kernel file without end",
         [](const fs::path& at) { fs::create_symlink("/proc/self/pagemap", at); }, std::nullopt},
        {"a link to a small kernel file", [](const fs::path& at) { fs::create_symlink("/proc/self/status", at); },
         std::nullopt},
        {"a link to a file of sysfs",
         [](const fs::path& at) { fs::create_symlink("/sys/devices/system/cpu/online", at); }, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a name of its own, so nothing has to be removed between them.
        const fs::path at = temp.path() / std::to_string(n++);
        c.put(at);
        EXPECT_EQ(user_dirs_for_glib(at), c.text) << c.what;
    }
}

// How one start's load ended, in a child process of its own (GLib loads its special folders once
// per process).
enum class Start { loaded, no_folders, environment_changed, config_folder_changed, wrong_folder, flooded, hung };

// The child's memory is capped at `memory_cap`: a load that floods it ends by a signal.
constexpr rlim_t memory_cap = 1024ull * 1024 * 1024;
// Half of the cap: a load that reads far too much but stays under the cap still ends normally, and
// is caught by comparing its peak with this mark.
constexpr rlim_t flood_mark = 512ull * 1024 * 1024;

// The kilobytes of the peak resident memory of this process.
long peak_resident_kib() {
    // The peak is read, not the current size, because memory that was taken and freed again during
    // the load would no longer show.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            // Skips the six characters of "VmHWM:"; strtol then passes over the blanks and stops
            // at the unit.
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// _exit runs no destructors and no exit handlers. The child is a copy of the test process, and an
// ordinary exit could run the handlers and flush the buffers it inherited from the parent.
[[noreturn]] void end_child(Start start) { ::_exit(static_cast<int>(start)); }

// Runs one start's load in a child with HOME at `home` and XDG_CONFIG_HOME at `config`, which
// holds user-dirs.dirs; a setting there names `home`/Dl.
Start start_once(const fs::path& home, const fs::path& config) {
    // The child has a GLib that has not loaded its folders yet only as long as the parent never
    // asks for them itself; the calls to GLib therefore stay on the child's side.
    const pid_t child = ::fork();
    if (child == 0) {
        // Set before the load and inside the child, so the parent keeps its own limits.
        const rlimit cap{memory_cap, memory_cap};
        ::setrlimit(RLIMIT_AS, &cap);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        load_glib_user_dirs();
        // Memory is checked first, so a flood is reported as such even if the load also left
        // something else wrong.
        if (peak_resident_kib() * 1024 > static_cast<long>(flood_mark)) {
            end_child(Start::flooded);
        }
        // Compares the environment after the load with what was set before it; a value left
        // changed would pass to later readers and child processes.
        const char* variable = std::getenv("XDG_CONFIG_HOME");
        if (variable == nullptr || config != variable) {
            end_child(Start::environment_changed);
        }
        // GLib keeps the configuration folder it first works out, so a wrong value picked up
        // during the load would show here even with the variable restored.
        if (config != g_get_user_config_dir()) {
            end_child(Start::config_folder_changed);
        }
        // Null means that GLib knows no download folder, the accepted result when the file is
        // missing or was refused.
        const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
        if (downloads == nullptr) {
            end_child(Start::no_folders);
        }
        end_child(home / "Dl" == downloads ? Start::loaded : Start::wrong_folder);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child still runs, which lets the parent watch the
    // time instead of blocking along with a stuck child.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // The child was killed and then waited for, so it neither keeps running nor stays
            // behind as a zombie.
            return Start::hung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A normal exit carries the Start as its code; an end by a signal has no code and counts as
    // flooded.
    return WIFEXITED(status) ? static_cast<Start>(WEXITSTATUS(status)) : Start::flooded;
}

class GlibUserDirsLoad : public ::testing::Test {
protected:
    GlibUserDirsLoad() { fs::create_directories(config); }

    // The order matters: config is built from temp, user_dirs from config, and all three are ready
    // when the constructor body creates the folder.
    rx20::test_support::TempDir temp;
    fs::path config = temp.path() / "config";
    fs::path user_dirs = config / "user-dirs.dirs";
};

TEST_F(GlibUserDirsLoad, GlibHoldsTheSettingOfTheFileOrNoFoldersAndNeverWaits) {
    EXPECT_EQ(start_once(temp.path(), config), Start::no_folders) << "no file";
    write_file(user_dirs, "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n");
    EXPECT_EQ(start_once(temp.path(), config), Start::loaded) << "a small file";
    // mkfifo and create_symlink fail on a name that exists, so the previous entry is removed
    // before each new kind.
    fs::remove(user_dirs);
    ASSERT_EQ(::mkfifo(user_dirs.c_str(), 0600), 0);
    // Opening a FIFO for reading blocks until a writer comes, and none comes here; a load that
    // opened it that way would end as hung.
    EXPECT_EQ(start_once(temp.path(), config), Start::no_folders) << "a FIFO";
    fs::remove(user_dirs);
    fs::create_symlink("/dev/zero", user_dirs);
    EXPECT_EQ(start_once(temp.path(), config), Start::no_folders) << "a link to /dev/zero";
}

// Another thread keeps exchanging the file with a link to a file without end: whatever the name
// holds when GLib loads, each start loads the setting or nothing, in time and within its memory.
TEST_F(GlibUserDirsLoad, AFileExchangedDuringTheStartNeverFloodsNorHoldsIt) {
    write_file(user_dirs, "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n");
    const fs::path to_zero = config / "zero";
    const fs::path to_pagemap = config / "pagemap";
    fs::create_symlink("/dev/zero", to_zero);
    fs::create_symlink("/proc/self/pagemap", to_pagemap);
    constexpr int starts = 100;
    // One counter for each Start value: hung is the last with 6, which makes seven.
    int counts[static_cast<int>(Start::hung) + 1] = {};
    for (int n = 0; n < starts; ++n) {
        // Even starts swap with /dev/zero, odd ones with pagemap, 50 starts each.
        const fs::path& partner = n % 2 == 0 ? to_zero : to_pagemap;
        std::atomic<bool> stop = false;
        // fork copies only the calling thread, so the exchanging goes on in the parent while the
        // child loads.
        std::jthread exchanger([&] {
            while (!stop) {
                ::renameat2(AT_FDCWD, user_dirs.c_str(), AT_FDCWD, partner.c_str(), RENAME_EXCHANGE);
            }
        });
        ++counts[static_cast<int>(start_once(temp.path(), config))];
        stop = true;
        exchanger.join();
        // An odd number of exchanges leaves the link at user_dirs and the file at the partner's
        // name. Without one more exchange the next start, which uses the other partner, would
        // begin with no regular file in play.
        if (fs::is_symlink(user_dirs)) {  // the file back in its place for the next partner
            ASSERT_EQ(::renameat2(AT_FDCWD, user_dirs.c_str(), AT_FDCWD, partner.c_str(), RENAME_EXCHANGE), 0);
        }
    }
    EXPECT_EQ(counts[static_cast<int>(Start::flooded)], 0) << "starts that passed 512 MiB or ended by a signal";
    EXPECT_EQ(counts[static_cast<int>(Start::hung)], 0) << "starts that did not end within 10 s";
    EXPECT_EQ(counts[static_cast<int>(Start::environment_changed)], 0) << "starts that left XDG_CONFIG_HOME changed";
    EXPECT_EQ(counts[static_cast<int>(Start::config_folder_changed)], 0) << "starts whose GLib folder changed";
    EXPECT_EQ(counts[static_cast<int>(Start::wrong_folder)], 0) << "starts that loaded another folder";
    // Both results are right, depending on what stood at the name at that moment; the sum shows
    // that no start ended in another way.
    EXPECT_EQ(counts[static_cast<int>(Start::loaded)] + counts[static_cast<int>(Start::no_folders)], starts);
}

}  // namespace
}  // namespace rx20::shell
