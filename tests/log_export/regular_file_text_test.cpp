/*
 * Puts one kind of file system entry after another into a fresh folder and compares what
 * read_regular_file returns with the expected text, or with no text. Regular files up to the limit
 * give their text, directly or through a link; the other entries in the table give none. A second
 * test reads a kernel file whose reported size says nothing about its content.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "log_export/regular_file_text.hpp"
#include "temp_dir.hpp"

namespace rx20::log_export {
namespace {

namespace fs = std::filesystem;

// The temporary stream is destroyed at the end of the statement, so the file is complete and
// closed before the caller reads it. Binary mode keeps \r\n as it stands.
void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(RegularFileText, ReadsOnlyASmallRegularFile) {
    constexpr std::size_t limit = 16;
    const rx20::test_support::TempDir temp;
    const fs::path text_file = temp.path() / "text";
    write_file(text_file, "a=\"b\"\r\n");
    const fs::path fifo = temp.path() / "fifo";
    // Nothing opens this FIFO for writing, so a reader that opened it in blocking mode would hang
    // the test rather than fail it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> put;
        std::optional<std::string> text;
    };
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
    // Each case gets its own name, "0", "1" and so on, so no entry meets one left by an earlier
    // case.
    int n = 0;
    for (const Case& c : cases) {
        const fs::path at = temp.path() / std::to_string(n++);
        c.put(at);
        // An optional that holds "" differs from an empty optional, so the empty file has to give
        // text.
        EXPECT_EQ(read_regular_file(at, limit), c.text) << c.what;
    }
}

// A file of the kernel's reports its size as 0; it is read to its end all the same.
TEST(RegularFileText, ReadsAFileThatReportsNoSize) {
    struct stat status {};
    ASSERT_EQ(::stat("/proc/self/status", &status), 0);
    // If the size were not 0, the read below would prove nothing about such files.
    ASSERT_EQ(status.st_size, 0);
    const std::optional<std::string> text = read_regular_file("/proc/self/status", 64 * 1024);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("Name:")) << *text;
}

}  // namespace
}  // namespace rx20::log_export
