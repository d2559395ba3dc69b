#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "log_export/download_directory.hpp"
#include "temp_dir.hpp"

namespace rx20::log_export {
namespace {

namespace fs = std::filesystem;

// GLib reads HOME and XDG_CONFIG_HOME once per process, so this one test sets them before the first
// lookup and then changes only the user-dirs file, as a user changing the folder would.
TEST(DownloadDirectory, FollowsTheUserDirsFileOnEveryCall) {
    const test_support::TempDir temp;
    const fs::path home = temp.path() / "home";
    const fs::path config = temp.path() / "config";
    fs::create_directories(home);
    fs::create_directories(config);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    EXPECT_EQ(download_directory(), home / "Downloads");

    std::ofstream(config / "user-dirs.dirs") << "# written by a test\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n";
    EXPECT_EQ(download_directory(), home / "下载");

    const fs::path elsewhere = temp.path() / "elsewhere";
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << elsewhere.string() << "\"\n";
    EXPECT_EQ(download_directory(), elsewhere);
}

}  // namespace
}  // namespace rx20::log_export
