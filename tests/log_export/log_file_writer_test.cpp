/*
 * Tests saving a log export into the Downloads folder on a real file system: the bytes written,
 * the path answered, the numbering of taken names and the error for each way a save can fail.
 * Failures are provoked for real, with a file in place of the folder, an overlong name and a
 * lowered file-size limit. The two tests with threads check that saves running at once get
 * separate files, and that a failed save cleans up only its own file even when its folder is moved
 * meanwhile.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include <atomic>
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>

#include "log_export/log_file_writer.hpp"
#include "temp_dir.hpp"

namespace rx20::log_export {
namespace {

namespace fs = std::filesystem;

// Answers an empty string for a file that cannot be opened, so a missing file and an empty one
// look alike.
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
    // Only a path: the fixture creates neither home nor Downloads, so a test that saves straight
    // away also shows that the writer makes the missing folders.
    fs::path downloads = temp.path() / "home" / "Downloads";
};

TEST_F(LogFileWriter, WritesTheContentByteForByteAndAnswersTheFullPath) {
    // A byte order mark, CRLF line ends and multi-byte characters, which would show up any
    // conversion of the text.
    const std::string content = "\xEF\xBB\xBF?\r\nline 1\r\n日志\r\n";
    auto saved = write_log_export(downloads, "rx20-logs-20261214T153526Z.log", content);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, downloads / "rx20-logs-20261214T153526Z.log");
    // Compared as strings too, because path equality goes by elements and would overlook a doubled
    // slash.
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
    // No folder was made, so the name and the size are checked before the disk is touched.
    EXPECT_FALSE(fs::exists(downloads));
    EXPECT_FALSE(fs::exists(temp.path() / "escape.log"));
}

TEST_F(LogFileWriter, EightMebibytesExactlyAreWritten) {
    auto saved = write_log_export(downloads, "big.log", std::string(max_content_bytes, 'x'));
    ASSERT_TRUE(saved) << saved.error();
    // Written out as a number, 8 * 1024 * 1024, so that a change of the constant fails here.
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
    // The save did not write through the link to create its target.
    EXPECT_FALSE(fs::exists(temp.path() / "target.log"));
}

TEST_F(LogFileWriter, NumberedNamesEndAt999) {
    fs::create_directories(downloads);
    write_file(downloads / "a.log", "");
    // Together with a.log this makes 999 files and leaves only the number 999 free.
    for (unsigned n = 1; n <= 998; ++n) {
        write_file(downloads / ("a (" + std::to_string(n) + ").log"), "");
    }
    auto last = write_log_export(downloads, "a.log", "999");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->filename(), "a (999).log");

    EXPECT_EQ(write_log_export(downloads, "a.log", "1000").error(), names_exhausted_failure);
    // The 999 files and the one save that worked; the refused save added nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 1000);
}

TEST_F(LogFileWriter, SavesOfOneNameAtOnceNeverShareAFile) {
    constexpr int saves = 8;
    std::vector<std::expected<fs::path, std::string>> results(saves);
    {
        // The threads join at the end of this block, so the results are complete before they are
        // read. Each thread writes only its own element, which needs no lock.
        std::vector<std::jthread> threads;
        for (int i = 0; i < saves; ++i) {
            threads.emplace_back([&, i] { results[i] = write_log_export(downloads, "same.log", std::to_string(i)); });
        }
    }
    std::set<fs::path> paths;
    for (int i = 0; i < saves; ++i) {
        ASSERT_TRUE(results[i]) << results[i].error();
        // Which save gets which number is left open; what counts is that each answered path holds
        // that save's own text.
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
    // The stem is 320 bytes long. It keeps to the limit of 80 code points, so the name check lets
    // it through and the failure comes from creating the file.
    for (int i = 0; i < 80; ++i) {
        stem += "\xF0\x9F\x98\x80";
    }
    EXPECT_EQ(write_log_export(temp.path(), stem + ".log", "x").error(), create_failure);
}

// Makes every write past `bytes` fail (the file-size limit, its signal ignored) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // By default this signal ends the process; when it is ignored, the write fails with an
        // error instead.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        small.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    // Not copyable, as a copy would restore the limit a second time, perhaps while the original
    // still needs it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // The limit is lifted before the signal handler returns, so no write can meet the low limit
    // with the signal active again.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    // To be checked before relying on the limit; without it the writes would simply succeed.
    [[nodiscard]] bool set() const { return set_; }

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
    bool set_ = false;
};

// A write that fails half-way (here: the file-size limit) leaves no file behind.
TEST_F(LogFileWriter, FailedWriteLeavesNoFile) {
    // Starts out as a success holding an empty path, so the check below passes only if the save
    // stored an error.
    std::expected<fs::path, std::string> saved;
    {
        // The first 4096 of the 10,000 bytes fit. The limit holds for the whole process, so it
        // lives only as long as the save.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.set());
        saved = write_log_export(downloads, "full.log", std::string(10'000, 'x'));
    }
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), write_failure);
    // The folder made for the save stays; only the cut file is removed.
    EXPECT_TRUE(fs::is_directory(downloads));
    EXPECT_TRUE(fs::is_empty(downloads));
}

// A link the user made in place of the Downloads folder leads the save into its target.
TEST_F(LogFileWriter, DownloadsFolderThatIsALinkStillWorks) {
    const fs::path target = temp.path() / "other-disk" / "exports";
    fs::create_directories(target);
    fs::create_directories(downloads.parent_path());
    fs::create_directory_symlink(target, downloads);
    auto saved = write_log_export(downloads, "a.log", "linked");
    ASSERT_TRUE(saved) << saved.error();
    // The answer keeps the path through the link and does not resolve it to the target.
    EXPECT_EQ(*saved, downloads / "a.log");
    EXPECT_EQ(read_file(target / "a.log"), "linked") << "the save did not reach the folder the link names";
}

// The Downloads folder is exchanged with another folder holding the user's own files, over and
// over, while every save fails half-way: each failed save removes its own file from wherever its
// folder went, and nothing else. Removing by path again would hit the other folder's files.
TEST_F(LogFileWriter, FailedSavesInAFolderExchangedMeanwhileTouchNoOtherFile) {
    const fs::path other = temp.path() / "home" / "Other";
    fs::create_directories(downloads);
    fs::create_directories(other);
    constexpr int foreign_files = 50;
    for (int n = 0; n < foreign_files; ++n) {
        // The files are named p.log and p (1).log to p (49).log, the very names that a save of
        // p.log tries first, so removing by path after an exchange would hit one of them.
        write_file(other / (n == 0 ? "p.log" : "p (" + std::to_string(n) + ").log"), "the user's own");
    }
    std::atomic<bool> stop = false;
    std::atomic<int> exchanges = 0;
    std::jthread exchanger([&] {
        while (!stop) {
            if (::renameat2(AT_FDCWD, downloads.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0) {
                // Counted so that the test can show that exchanges took place; without them it
                // would prove nothing.
                ++exchanges;
            }
        }
    });
    int failed = 0;
    {
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.set());
        for (int save = 0; save < 400; ++save) {
            // Each save is four times the limit of 64 KiB, so all of them must fail, whichever
            // folder they land in.
            failed += write_log_export(downloads, "p.log", std::string(256 * 1024, 'x')) ? 0 : 1;
        }
    }
    stop = true;
    // Joined before the folders are listed, so that no exchange happens between the two listings.
    exchanger.join();
    ASSERT_GT(exchanges.load(), 0) << "the folders were never exchanged";
    EXPECT_EQ(failed, 400) << "a save past the file-size limit did not fail";

    int intact = 0;
    std::vector<fs::path> left;
    // Either folder may hold the user's files by now, depending on whether the number of exchanges
    // was odd or even, so both are searched and the files are told apart by content.
    for (const fs::path& folder : {downloads, other}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (read_file(entry.path()) == "the user's own") {
                ++intact;
            } else {
                left.push_back(entry.path());
            }
        }
    }
    EXPECT_EQ(intact, foreign_files) << foreign_files - intact << " of the user's files were removed";
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(left.empty()) << left.size() << " cut files were left, the first " << left.front();
}

}  // namespace
}  // namespace rx20::log_export
