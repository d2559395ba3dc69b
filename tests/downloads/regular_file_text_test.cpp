/*
 * Tests a reader that answers the whole text of a small regular file and nothing for other kinds
 * of file, for a missing one or for one past the limit. A table puts one thing after another at a
 * fresh path and compares the answers. Further tests cover kernel files, whose reported size is no
 * guide to their text, and a path whose target changes while it is being read, where inotify tells
 * whether the FIFO was opened.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "downloads/regular_file_text.hpp"
#include "../log_export/temp_dir.hpp"

namespace rx20::downloads {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(RegularFileText, ReadsOnlyASmallRegularFile) {
    // Being constexpr, it can be used in the lambdas below without a capture.
    constexpr std::size_t limit = 16;
    const rx20::test_support::TempDir temp;
    const fs::path text_file = temp.path() / "text";
    write_file(text_file, "a=\"b\"\r\n");
    const fs::path fifo = temp.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        // Creates the thing under test at a path where nothing exists yet.
        std::function<void(const fs::path&)> put;
        std::optional<std::string> text;
    };
    // The FIFO and device cases also guard against a hang: a plain blocking open of a FIFO waits
    // for a writer, and /dev/zero never comes to an end. An empty file answers an empty text,
    // which is not the same as no answer.
    const Case cases[] = {
        {"a regular file", [](const fs::path& at) { write_file(at, "a=\"b\"\r\n"); }, "a=\"b\"\r\n"},
        {"an empty file", [](const fs::path& at) { write_file(at, ""); }, ""},
        {"a file of the limit", [](const fs::path& at) { write_file(at, std::string(limit, 'x')); },
         std::string(limit, 'x')},
        {"a file past the limit", [](const fs::path& at) { write_file(at, std::string(limit + 1, 'x')); }, std::nullopt},
        {"a link to a regular file", [&](const fs::path& at) { fs::create_symlink(text_file, at); }, "a=\"b\"\r\n"},
        {"nothing", [](const fs::path&) {}, std::nullopt},
        {"a dangling link", [&](const fs::path& at) { fs::create_symlink(temp.path() / "none", at); }, std::nullopt},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, std::nullopt},
        {"a FIFO without a writer", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         std::nullopt},
        {"a link to a FIFO", [&](const fs::path& at) { fs::create_symlink(fifo, at); }, std::nullopt},
        {"a link to a device without end", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new number for each case, so none meets what an earlier one left.
        const fs::path at = temp.path() / std::to_string(n++);
        c.put(at);
        EXPECT_EQ(read_regular_file(at, limit), c.text) << c.what;
    }
}

// A file of the kernel's reports its size as 0; it is read to its end all the same.
TEST(RegularFileText, ReadsAFileThatReportsNoSize) {
    struct stat status {};
    ASSERT_EQ(::stat("/proc/self/status", &status), 0);
    ASSERT_EQ(status.st_size, 0);
    // A reader that trusted the size of 0 would answer an empty text here.
    const std::optional<std::string> text = read_regular_file("/proc/self/status", 64 * 1024);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("Name:")) << *text;
}

// A file of the kernel's own file systems is read only when the caller allows it.
TEST(RegularFileText, KernelFilesAreRefusedOnRequest) {
    for (const char* kernel_file : {"/proc/self/status", "/sys/devices/system/cpu/online"}) {
        // Shows first that the file can be read at all, so that the refusal below is due to the
        // flag and not to a missing file.
        ASSERT_TRUE(read_regular_file(kernel_file, 64 * 1024)) << kernel_file;
        EXPECT_FALSE(read_regular_file(kernel_file, 64 * 1024, KernelFiles::refuse)) << kernel_file;
    }
    const rx20::test_support::TempDir temp;
    write_file(temp.path() / "text", "a");
    EXPECT_EQ(read_regular_file(temp.path() / "text", 16, KernelFiles::refuse), "a");
}

// Another thread keeps swapping the regular file with a link to a FIFO: whatever each read
// answers, the FIFO is never opened (a path descriptor does not count as an open).
TEST(RegularFileText, AFileSwappedInMeanwhileIsNeverOpened) {
    const rx20::test_support::TempDir temp;
    const fs::path at = temp.path() / "user-dirs.dirs";
    const fs::path swapped = temp.path() / "swapped";
    const fs::path fifo = temp.path() / "fifo";
    write_file(at, "a");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, swapped);
    // Non-blocking, so that the read at the end returns at once when no event is waiting.
    const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(opens, 0);
    // The watch is on the FIFO itself and is set before the swapping starts, so no open can slip
    // by unseen.
    ASSERT_GE(::inotify_add_watch(opens, fifo.c_str(), IN_OPEN), 0);

    std::atomic<bool> done = false;
    std::thread swapper([&] {
        // RENAME_EXCHANGE swaps both names in one step, so the path exists at every moment, as the
        // file or as the link.
        while (!done.load()) {
            ::renameat2(AT_FDCWD, at.c_str(), AT_FDCWD, swapped.c_str(), RENAME_EXCHANGE);
        }
    });
    int unexpected = 0;
    for (int i = 0; i < 100'000; ++i) {
        const std::optional<std::string> text = read_regular_file(at, 16);
        // No answer and "a" are both fine, depending on what the read met; only a different text
        // is counted.
        unexpected += text && *text != "a" ? 1 : 0;
    }
    // The thread must be told to stop and be joined before it goes out of scope, as destroying a
    // joinable std::thread ends the process.
    done = true;
    swapper.join();
    EXPECT_EQ(unexpected, 0);
    inotify_event event{};
    // A negative result means that the event queue is empty.
    EXPECT_LT(::read(opens, &event, sizeof event), 0) << "the FIFO was opened";
    ::close(opens);
}

}  // namespace
}  // namespace rx20::downloads
