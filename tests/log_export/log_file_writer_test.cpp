#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "log_export/log_file_writer.hpp"
#include "temp_dir.hpp"

namespace rx20::log_export {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary) << content;
}

class LogFileWriter : public ::testing::Test {
protected:
    test_support::TempDir temp;
    fs::path downloads = temp.path() / "home" / "Downloads";
};

TEST_F(LogFileWriter, WritesTheContentByteForByteAndAnswersTheFullPath) {
    const std::string content = "\xEF\xBB\xBF?\r\nline 1\r\n日志\r\n";
    auto saved = write_log_export(downloads, "rx20-logs-20261214T153526Z.log", content);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, downloads / "rx20-logs-20261214T153526Z.log");
    EXPECT_EQ(saved->string(), downloads.string() + "/rx20-logs-20261214T153526Z.log");
    EXPECT_EQ(read_file(*saved), content);

    auto empty = write_log_export(downloads, "empty.log", "");
    ASSERT_TRUE(empty);
    EXPECT_EQ(fs::file_size(*empty), 0u);
}

TEST_F(LogFileWriter, RefusesBadNamesAndSizesBeforeTouchingTheDisk) {
    EXPECT_EQ(write_log_export(downloads, "../escape.log", "x").error(), invalid_name_failure);
    EXPECT_EQ(write_log_export(downloads, "CON.log", "x").error(), invalid_name_failure);
    EXPECT_EQ(write_log_export(downloads, "a.log", std::string(max_content_bytes + 1, 'x')).error(),
              too_large_failure);
    EXPECT_FALSE(fs::exists(downloads));
    EXPECT_FALSE(fs::exists(temp.path() / "escape.log"));
}

TEST_F(LogFileWriter, EightMebibytesExactlyAreWritten) {
    auto saved = write_log_export(downloads, "big.log", std::string(max_content_bytes, 'x'));
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(fs::file_size(*saved), 8'388'608u);
}

TEST_F(LogFileWriter, TakenNamesAreSkippedAndNeverChanged) {
    fs::create_directories(downloads);
    write_file(downloads / "a.log", "old");
    auto saved = write_log_export(downloads, "a.log", "new");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->filename(), "a (1).log");
    EXPECT_EQ(read_file(downloads / "a.log"), "old");

    fs::create_symlink(temp.path() / "target.log", downloads / "b.log");  // a dangling link counts as taken
    saved = write_log_export(downloads, "b.log", "new");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->filename(), "b (1).log");
    EXPECT_FALSE(fs::exists(temp.path() / "target.log"));
}

TEST_F(LogFileWriter, NumberedNamesEndAt999) {
    fs::create_directories(downloads);
    write_file(downloads / "a.log", "");
    for (unsigned n = 1; n <= 998; ++n) {
        write_file(downloads / ("a (" + std::to_string(n) + ").log"), "");
    }
    auto last = write_log_export(downloads, "a.log", "999");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->filename(), "a (999).log");

    EXPECT_EQ(write_log_export(downloads, "a.log", "1000").error(), names_exhausted_failure);
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 1000);
}

TEST_F(LogFileWriter, SavesOfOneNameAtOnceNeverShareAFile) {
    constexpr int saves = 8;
    std::vector<std::expected<fs::path, std::string>> results(saves);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < saves; ++i) {
            threads.emplace_back([&, i] { results[i] = write_log_export(downloads, "same.log", std::to_string(i)); });
        }
    }
    std::set<fs::path> paths;
    for (int i = 0; i < saves; ++i) {
        ASSERT_TRUE(results[i]) << results[i].error();
        EXPECT_EQ(read_file(*results[i]), std::to_string(i));
        paths.insert(*results[i]);
    }
    EXPECT_EQ(paths.size(), static_cast<std::size_t>(saves));
}

TEST_F(LogFileWriter, FolderAndCreateFailures) {
    fs::create_directories(downloads.parent_path());
    write_file(downloads, "a file where the folder should be");
    EXPECT_EQ(write_log_export(downloads, "a.log", "x").error(), folder_failure);

    // 80 four-byte characters make a name longer than the file system allows.
    std::string stem;
    for (int i = 0; i < 80; ++i) {
        stem += "\xF0\x9F\x98\x80";
    }
    EXPECT_EQ(write_log_export(temp.path(), stem + ".log", "x").error(), create_failure);
}

// A write that fails half-way (here: the file-size limit) leaves no file behind.
TEST_F(LogFileWriter, FailedWriteLeavesNoFile) {
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto saved = write_log_export(downloads, "full.log", std::string(10'000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);

    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), write_failure);
    EXPECT_TRUE(fs::is_directory(downloads));
    EXPECT_TRUE(fs::is_empty(downloads));
}

}  // namespace
}  // namespace rx20::log_export
