/*
 * Stages a download in a randomly named folder inside the Downloads folder. begin opens both
 * folders and works out the path to write to; from then on the object reaches them through the two
 * descriptors it holds, not by path. finish belongs after the file is completely written and moves
 * it out under a free name. The destructor then clears the private folder, whether or not the move
 * succeeded.
 */
#include "shell/common/staged_download.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/common/download_naming.hpp"

namespace rx20::shell {

namespace fs = std::filesystem;
using downloads::Descriptor;

namespace {

// The web view writes the file under its own name with this ending first, then renames it.
constexpr std::string_view web_view_partial_suffix = ".wkdownload";
// Only a name already in use leads to another try; any other error ends the search at once.
constexpr int staging_name_tries = 100;

std::string system_text(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string random_staging_name() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // The size fits exactly: 15 characters of prefix, 16 hexadecimal digits and the closing null.
    // A longer prefix would cut digits off.
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), ".rx20-download-%016llx",
                  static_cast<unsigned long long>(generator()));
    return name.data();
}

// A new folder in `downloads` that only this user can enter, and its name.
std::expected<std::pair<Descriptor, std::string>, int> make_staging_folder(const Descriptor& downloads) {
    for (int attempt = 0; attempt < staging_name_tries; ++attempt) {
        std::string name = random_staging_name();
        if (::mkdirat(downloads.get(), name.c_str(), 0700) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return std::unexpected(errno);
        }
        // O_NOFOLLOW refuses a symbolic link that has taken the new folder's place since mkdirat.
        Descriptor opened = downloads::open_at_retrying(downloads.get(), name.c_str(),
                                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (!opened.valid()) {
            // Saved first, because unlinkat may overwrite errno.
            const int error = errno;
            ::unlinkat(downloads.get(), name.c_str(), AT_REMOVEDIR);
            return std::unexpected(error);
        }
        return std::pair{std::move(opened), std::move(name)};
    }
    return std::unexpected(EEXIST);
}

// Inode numbers are unique only within one device, so both values must agree.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::expected<std::unique_ptr<StagedDownload>, std::string> StagedDownload::begin(const fs::path& downloads,
                                                                                  std::string_view suggested) {
    std::error_code error;
    fs::create_directories(downloads, error);
    if (error) {
        return std::unexpected(error.message());
    }
    Descriptor folder = downloads::open_retrying(downloads.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!folder.valid()) {
        return std::unexpected(system_text(errno));
    }
    auto staging = make_staging_folder(folder);
    if (!staging) {
        return std::unexpected(system_text(staging.error()));
    }
    std::string name = download_file_name(suggested);
    // Built before the moves below take the folder's name and the file's name.
    fs::path path = downloads / staging->second / name;
    return std::unique_ptr<StagedDownload>(new StagedDownload(std::move(folder), std::move(staging->first),
                                                              std::move(staging->second), std::move(name),
                                                              std::move(path)));
}

StagedDownload::StagedDownload(Descriptor downloads, Descriptor staging, std::string staging_name, std::string name,
                               fs::path path)
    : downloads_(std::move(downloads)), staging_(std::move(staging)), staging_name_(std::move(staging_name)),
      name_(std::move(name)), path_(std::move(path)) {}

// Failed removals are ignored: after a successful finish the file is already gone from here. The
// folder can only be removed by name, so it is removed only if that name still leads to the folder
// held open.
StagedDownload::~StagedDownload() {
    ::unlinkat(staging_.get(), name_.c_str(), 0);
    ::unlinkat(staging_.get(), (name_ + std::string(web_view_partial_suffix)).c_str(), 0);
    struct stat opened {};
    struct stat named {};
    if (::fstat(staging_.get(), &opened) == 0 &&
        ::fstatat(downloads_.get(), staging_name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_file(opened, named)) {
        ::unlinkat(downloads_.get(), staging_name_.c_str(), AT_REMOVEDIR);
    }
}

DownloadNotice StagedDownload::finish() {
    int failure = 0;
    // Each name is had by moving the file onto it, which fails where a file of that name exists.
    const auto target = unique_download_path({}, name_, [&](const fs::path& candidate) {
        // The empty folder passed above makes each candidate a bare name, resolved against the
        // Downloads descriptor.
        if (::renameat2(staging_.get(), name_.c_str(), downloads_.get(), candidate.c_str(), RENAME_NOREPLACE) == 0) {
            // Clears the EEXIST of an earlier try: if "a.txt" was taken and the next name worked,
            // the result must not read as a failure.
            failure = 0;
            return false;
        }
        failure = errno;
        // True moves on to the next name. Any other error returns false, which ends the search as
        // a success would, and `failure` tells the two apart below.
        return failure == EEXIST;
    });
    if (!target) {
        return DownloadNamesTaken{name_};
    }
    if (failure != 0) {
        return DownloadWriteFailed{system_text(failure)};
    }
    return DownloadSaved{target->filename().string()};
}

}  // namespace rx20::shell
