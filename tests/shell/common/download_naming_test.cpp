/*
 * Checks how a suggested file name becomes a path inside a download folder. The folder is
 * simulated: unique_download_path asks a callback whether a path is taken, and the callback looks
 * in a set, so no file is created and a thousand taken names cost little.
 */
#include "shell/common/download_naming.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace rx20::shell {
namespace {

struct Folder {
    std::filesystem::path root{"/home/tech/Downloads"};
    std::set<std::filesystem::path> taken;

    std::optional<std::filesystem::path> pick(std::string_view suggested) const {
        return unique_download_path(root, suggested, [this](const std::filesystem::path& p) { return taken.contains(p); });
    }
};

TEST(DownloadNaming, AFreeNameIsKept) {
    const Folder folder;
    EXPECT_EQ(folder.pick("rx20-memory-20261214.json"), folder.root / "rx20-memory-20261214.json");
}

TEST(DownloadNaming, TakenNamesGetTheFirstFreeNumberBeforeTheExtension) {
    Folder folder;
    folder.taken = {folder.root / "dump.json", folder.root / "dump (1).json", folder.root / "a.b.json",
                    folder.root / "notes"};
    EXPECT_EQ(folder.pick("dump.json"), folder.root / "dump (2).json");
    // The number goes before the last dot only, so "a.b" stays whole as the stem.
    EXPECT_EQ(folder.pick("a.b.json"), folder.root / "a.b (1).json");
    EXPECT_EQ(folder.pick("notes"), folder.root / "notes (1)");
}

TEST(DownloadNaming, SuggestedPathsCannotLeaveTheFolder) {
    const Folder folder;
    EXPECT_EQ(folder.pick("../../.bashrc"), folder.root / ".bashrc");
    // A backslash separates folders here as well, though on Linux it is an ordinary character in a
    // file name.
    EXPECT_EQ(folder.pick("C:\\Windows\\evil.json"), folder.root / "evil.json");
    EXPECT_EQ(folder.pick(""), folder.root / "download");
    EXPECT_EQ(folder.pick("dir/.."), folder.root / "download");
}

TEST(DownloadNaming, DotFilesKeepTheirWholeNameAsStem) {
    Folder folder;
    folder.taken = {folder.root / ".profile"};
    // The leading dot starts no extension; otherwise the number would come before ".profile".
    EXPECT_EQ(folder.pick(".profile"), folder.root / ".profile (1)");
}

TEST(DownloadNaming, GivesUpWhenAThousandNamesAreTaken) {
    Folder folder;
    folder.taken.insert(folder.root / "d.json");
    for (int n = 1; n <= 999; ++n) {
        folder.taken.insert(folder.root / ("d (" + std::to_string(n) + ").json"));
    }
    EXPECT_FALSE(folder.pick("d.json").has_value());
    // Freeing the last number shows that 999 is still tried: the plain name and 999 numbered ones
    // make the thousand.
    folder.taken.erase(folder.root / "d (999).json");
    EXPECT_EQ(folder.pick("d.json"), folder.root / "d (999).json");
}

}  // namespace
}  // namespace rx20::shell
