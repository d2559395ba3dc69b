/*
 * Runs downloads against real folders: StagedDownload::begin makes a staging folder inside the
 * download folder and gives a path in it, the test writes there in place of the web view, and
 * finish moves the file out under a free name and returns a notice. Dropping the StagedDownload
 * removes the staging folder with whatever is still in it. The last test repeats this while a
 * second thread keeps swapping the download folder with another one.
 */
#include "shell/common/staged_download.hpp"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>

#include "../../log_export/temp_dir.hpp"

namespace rx20::shell {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<fs::path> entries(const fs::path& folder) {
    return {fs::directory_iterator(folder), fs::directory_iterator()};
}

// Neither "home" nor "Downloads" exists at first; a test that needs files there beforehand creates
// the folders itself.
class StagedDownloadTest : public ::testing::Test {
protected:
    // Declared before downloads, whose initializer reads its path.
    rx20::test_support::TempDir temp;
    fs::path downloads = temp.path() / "home" / "Downloads";
};

// As the web view does: the file is written under its own name with an ending first, then renamed.
void write_as_the_web_view(const fs::path& path, std::string_view text) {
    const fs::path partial = path.string() + ".wkdownload";
    write_file(partial, text);
    fs::rename(partial, path);
}

TEST_F(StagedDownloadTest, TheCompleteFileIsMovedUnderTheFirstFreeNameAndTheStagingGoes) {
    fs::create_directories(downloads);
    write_file(downloads / "dump.json", "older");
    auto staged = StagedDownload::begin(downloads, "../dump.json");
    ASSERT_TRUE(staged) << staged.error();
    EXPECT_EQ((*staged)->path().parent_path().parent_path(), downloads) << "the staging is not inside Downloads";
    // Only the owner may enter the staging folder, so other users cannot reach a file that is
    // still being written.
    EXPECT_EQ(fs::status((*staged)->path().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    write_as_the_web_view((*staged)->path(), "dump");
    const DownloadNotice notice = (*staged)->finish();
    ASSERT_TRUE(std::holds_alternative<DownloadSaved>(notice)) << download_notice_json(notice);
    EXPECT_EQ(std::get<DownloadSaved>(notice).name, "dump (1).json");
    // The staging folder lives as long as this object, so the reset has to come before the entries
    // are counted.
    staged->reset();
    EXPECT_EQ(read_file(downloads / "dump (1).json"), "dump");
    EXPECT_EQ(read_file(downloads / "dump.json"), "older") << "a file of the name was changed";
    // The two entries are the older dump.json and the new "dump (1).json".
    EXPECT_EQ(entries(downloads).size(), 2u) << "the staging folder was left";
}

TEST_F(StagedDownloadTest, AFailedDownloadLeavesNothingAndAFolderThatCannotBeMadeIsSaid) {
    auto staged = StagedDownload::begin(downloads, "dump.json");
    ASSERT_TRUE(staged) << staged.error();
    // Stands for a download cut short: the partial file exists, but it was never renamed to path()
    // and finish is not called.
    write_file((*staged)->path().string() + ".wkdownload", "cut");
    staged->reset();
    // Listing the folder works only because begin created it, with its missing parent.
    EXPECT_TRUE(entries(downloads).empty()) << "a cut file or the staging folder was left";

    const fs::path plain = temp.path() / "plain";
    write_file(plain, "not a folder");
    const auto refused = StagedDownload::begin(plain, "dump.json");
    ASSERT_FALSE(refused) << "a download was staged in a plain file";
    EXPECT_FALSE(refused.error().empty());
}

TEST_F(StagedDownloadTest, AThousandTakenNamesAreSaidAndTheFileIsRemoved) {
    fs::create_directories(downloads);
    write_file(downloads / "d.json", "");
    // With d.json itself these take all the thousand names that are tried, so finish finds none
    // free.
    for (int n = 1; n <= 999; ++n) {
        write_file(downloads / ("d (" + std::to_string(n) + ").json"), "");
    }
    auto staged = StagedDownload::begin(downloads, "d.json");
    ASSERT_TRUE(staged) << staged.error();
    write_as_the_web_view((*staged)->path(), "new");
    const DownloadNotice notice = (*staged)->finish();
    ASSERT_TRUE(std::holds_alternative<DownloadNamesTaken>(notice)) << download_notice_json(notice);
    staged->reset();
    EXPECT_EQ(entries(downloads).size(), 1000u);
    EXPECT_EQ(read_file(downloads / "d.json"), "") << "a taken name was overwritten";
}

// The Downloads folder is exchanged with another folder of the user's, over and over, while
// downloads are written by path and end, half of them failing: no file of the other folder is
// touched, every saved file is whole, and no cut file or staging folder is left.
TEST_F(StagedDownloadTest, DownloadsInAFolderExchangedMeanwhileTouchNoOtherFile) {
    const fs::path other = temp.path() / "home" / "Other";
    fs::create_directories(downloads);
    fs::create_directories(other);
    // These are the names the downloads use: the suggested one, its partial file and the first
    // numbered one. A step that followed the path into the wrong folder would overwrite or remove
    // one of them.
    for (const char* name : {"m.json", "m.json.wkdownload", "m (1).json"}) {
        write_file(other / name, "the user's own");
    }
    std::atomic<bool> stop = false;
    // The thread reads stop by reference, so the flag must outlive it; stop is declared first and
    // therefore destroyed last.
    std::jthread exchanger([&] {
        while (!stop) {
            ::renameat2(AT_FDCWD, downloads.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
        }
    });
    int saved = 0;
    for (int n = 0; n < 200; ++n) {
        auto staged = StagedDownload::begin(downloads, "m.json");
        if (!staged) {
            continue;  // the folder's name was elsewhere for a moment
        }
        const fs::path path = (*staged)->path();
        const fs::path partial = path.string() + ".wkdownload";
        std::error_code ignored;
        // The stream is a temporary of the condition, so it is destroyed, and the file flushed and
        // closed, before either branch runs. A failed open also leads to the else branch, since
        // the path may point into the other folder at that moment.
        if (std::ofstream(partial, std::ios::binary) << "whole" && n % 2 == 0) {
            fs::rename(partial, path, ignored);
            // The rename may have missed, so its error is ignored and only a DownloadSaved notice
            // counts as saved.
            saved += std::holds_alternative<DownloadSaved>((*staged)->finish()) ? 1 : 0;
        } else {
            fs::remove(partial, ignored);  // the web view removes its partial file by path
        }
    }
    stop = true;
    // The folders must stand still before they are listed.
    exchanger.join();
    int own = 0;
    int whole = 0;
    std::vector<fs::path> left;
    // After an odd number of exchanges each name holds the other folder, so both are searched and
    // counted together, wherever the files ended up.
    for (const fs::path& folder : {downloads, other}) {
        for (const fs::path& entry : entries(folder)) {
            // A leftover staging folder is not read as a file; it matches neither text and lands
            // in left.
            const std::string text = fs::is_regular_file(entry) ? read_file(entry) : "";
            own += text == "the user's own" ? 1 : 0;
            whole += text == "whole" ? 1 : 0;
            if (text != "the user's own" && text != "whole") {
                left.push_back(entry);
            }
        }
    }
    EXPECT_EQ(own, 3) << 3 - own << " of the other folder's files were removed or changed";
    EXPECT_EQ(whole, saved) << "a saved download is missing";
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << left.size() << " cut files or staging folders were left, the first " << left.front();
}

}  // namespace
}  // namespace rx20::shell
