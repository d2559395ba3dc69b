/*
 * Tests the lookup of the user's download folder at two levels: the parser for one line of
 * user-dirs.dirs, which needs no disk, and the whole lookup, which depends on HOME,
 * XDG_CONFIG_HOME and the file's text at the time of the call. The fixture points both variables
 * at folders under a temporary directory, so a test steers the lookup by writing the file and then
 * asking. The environment belongs to the whole process, so the fixture puts the earlier values
 * back, and its tests must not run side by side in one process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "downloads/download_directory.hpp"
#include "../log_export/temp_dir.hpp"

namespace rx20::downloads {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(DownloadDirectory, OneLineOfUserDirs) {
    const fs::path home = "/home/user";
    struct Case {
        // A std::string, so that the lines with the s suffix keep the bytes after their NUL; a C
        // string would end there and test only an unclosed quote.
        std::string line;
        std::optional<fs::path> folder;
    };
    // Blanks around the key and the equals sign are allowed, a trailing slash is dropped and a
    // backslash escape is undone. The value must be quoted, and be absolute or start with $HOME as
    // a whole word: "$HOMEWORK/x" is refused, not turned into /home/userWORK/x.
    const Case cases[] = {
        {R"(XDG_DOWNLOAD_DIR="$HOME/Downloads")", "/home/user/Downloads"},
        {R"(  XDG_DOWNLOAD_DIR = "$HOME/下载/")", "/home/user/下载"},
        {R"(XDG_DOWNLOAD_DIR="/srv/exports")", "/srv/exports"},
        {R"(XDG_DOWNLOAD_DIR="$HOME/My\ Files")", "/home/user/My Files"},
        {R"(XDG_DOWNLOAD_DIR="$HOME")", "/home/user"},
        {R"(XDG_DOWNLOAD_DIR="$HOMEWORK/x")", std::nullopt},
        {R"(XDG_DOWNLOAD_DIR="relative/x")", std::nullopt},
        {R"(XDG_DOWNLOAD_DIR=$HOME/x)", std::nullopt},
        {R"(XDG_DOWNLOAD_DIRS="$HOME/x")", std::nullopt},
        {R"(XDG_DESKTOP_DIR="$HOME/Desktop")", std::nullopt},
        {R"(# XDG_DOWNLOAD_DIR="$HOME/x")", std::nullopt},
        {"", std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"$HOME/dl\0evil\""s, std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"/srv/dl\0\""s, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(user_dir_from_line(c.line, "XDG_DOWNLOAD_DIR", home), c.folder) << c.line;
    }
}

class DownloadDirectoryLookup : public ::testing::Test {
protected:
    DownloadDirectoryLookup() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from an empty one, so that the
            // destructor can unset it again.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        fs::create_directories(home);
        fs::create_directories(config);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }

    // The body runs before the members are destroyed, so the saved values are still there to
    // restore.
    ~DownloadDirectoryLookup() override {
        for (const auto& [name, value] : saved) {
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        }
    }

    // Replaces the whole file. The stream is a temporary that closes at the end of its statement,
    // so the next lookup sees the full text.
    void write_user_dirs(const fs::path& folder, const std::string& text) {
        fs::create_directories(folder);
        std::ofstream(folder / "user-dirs.dirs") << text;
    }

    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    // Must stay above home and config: members are initialised in the order of declaration, and
    // both call temp.path().
    rx20::test_support::TempDir temp;
    fs::path home = temp.path() / "home";
    fs::path config = temp.path() / "config";
};

TEST_F(DownloadDirectoryLookup, FollowsEveryChangeAtOnce) {
    // Neither the settings file nor the Downloads folder exists yet; the default is answered all
    // the same.
    EXPECT_EQ(download_directory(), home / "Downloads");

    // Of two settings the last one wins, so Dl is passed over.
    write_user_dirs(config, "# written by a test\nXDG_DOWNLOAD_DIR=\"$HOME/Dl\"\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n");
    EXPECT_EQ(download_directory(), home / "下载");

    const fs::path elsewhere = temp.path() / "elsewhere";
    write_user_dirs(config, "XDG_DOWNLOAD_DIR=\"" + elsewhere.string() + "\"\n");
    EXPECT_EQ(download_directory(), elsewhere);

    // A file without the key brings back the default, not the folder found by the lookup before.
    write_user_dirs(config, "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(download_directory(), home / "Downloads");
}

// A setting that holds a NUL byte counts as none: an earlier setting or ~/Downloads holds.
TEST_F(DownloadDirectoryLookup, SettingWithANulByteIsPassedOver) {
    const std::string nul_setting = "XDG_DOWNLOAD_DIR=\"$HOME/dl\0evil\"\n"s;
    write_user_dirs(config, nul_setting);
    EXPECT_EQ(download_directory(), home / "Downloads");
    // The setting with the NUL comes last and would win if it counted; the answer falls back to
    // the line above it.
    write_user_dirs(config, "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n" + nul_setting);
    EXPECT_EQ(download_directory(), home / "Dl");
}

TEST_F(DownloadDirectoryLookup, ConfigFolderDefaultsToDotConfig) {
    write_user_dirs(home / ".config", "XDG_DOWNLOAD_DIR=\"$HOME/FromDotConfig\"\n");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(download_directory(), home / "FromDotConfig");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    // A relative XDG_CONFIG_HOME is treated as if it were unset.
    EXPECT_EQ(download_directory(), home / "FromDotConfig");
}

// A file past the limit is not read at all, so a setting at its start counts no more than none.
TEST_F(DownloadDirectoryLookup, UserDirsPastTheLimitCountsAsMissing) {
    const std::string setting = "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n";
    // The setting takes 28 bytes and the filler, one long comment line, the rest, so the file is
    // exactly as long as the limit; the second file is one byte longer.
    write_user_dirs(config, setting + std::string(user_dirs_limit - setting.size(), '#'));
    EXPECT_EQ(download_directory(), home / "Dl");
    write_user_dirs(config, setting + std::string(user_dirs_limit - setting.size() + 1, '#'));
    EXPECT_EQ(download_directory(), home / "Downloads");
}

// A kernel file put in its place is not read: its text is made up as it is read (a link to
// /proc/kmsg would take the system's log lines), so the lookup answers ~/Downloads. Here the
// kernel file is a child's environment, which reads as a setting.
TEST_F(DownloadDirectoryLookup, KernelFileInPlaceOfUserDirsIsNotRead) {
    const std::string setting = "XDG_DOWNLOAD_DIR=\"" + (temp.path() / "from-the-kernel").string() + "\"";
    std::string argument0 = "sleep";
    std::string argument1 = "30";
    char* arguments[] = {argument0.data(), argument1.data(), nullptr};
    std::string variable = setting;
    char* environment[] = {variable.data(), nullptr};
    pid_t child = 0;
    // A failed spawn must end the test here: child would still be 0, and kill with 0 signals the
    // caller's whole process group.
    ASSERT_EQ(::posix_spawn(&child, "/bin/sleep", nullptr, nullptr, arguments, environment), 0);
    const fs::path environ_file = "/proc/" + std::to_string(child) + "/environ";
    fs::create_symlink(environ_file, config / "user-dirs.dirs");
    // Looked up while the child still runs. Once it is reaped its /proc entry is gone, and the
    // link would dangle and give ~/Downloads without proving anything.
    const auto found = download_directory();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(found, home / "Downloads") << "the lookup read " << environ_file << ", a file of the kernel's";
}

}  // namespace
}  // namespace rx20::downloads
