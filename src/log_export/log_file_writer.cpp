#include "log_export/log_file_writer.hpp"

#include <cerrno>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "downloads/file_descriptor.hpp"
#include "downloads/unique_name.hpp"
#include "log_export/log_file_name.hpp"

namespace rx20::log_export {

namespace {

using downloads::Descriptor;
using downloads::open_at_retrying;
using downloads::open_retrying;

std::unexpected<std::string> failure(std::string_view text) { return std::unexpected(std::string(text)); }

// The folder as it is now, through a link the user made as well: every later step names its
// files relative to this descriptor, so they stay in this folder wherever it is moved meanwhile.
Descriptor open_folder(const std::filesystem::path& folder) {
    return open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Creates `name` in `folder` only when no file (nor link) of that name exists; EEXIST means taken.
Descriptor create_new(const Descriptor& folder, const std::string& name) {
    return open_at_retrying(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes `name` from `folder` only while it still is `created`: a file put under that name
// meanwhile is someone else's and stays.
void remove_if_still(const Descriptor& folder, const std::string& name, const struct stat& created) {
    struct stat named {};
    if (::fstatat(folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(named, created)) {
        ::unlinkat(folder.get(), name.c_str(), 0);
    }
}

// Writes `content` to the new file `name`, flushes it to the device and closes it; on any failure
// the file is removed again.
bool store(const Descriptor& folder, const std::string& name, Descriptor file, std::string_view content) {
    struct stat created {};
    if (::fstat(file.get(), &created) != 0) {
        return false;  // left in place: without its identity no name is known to be this file's
    }
    const bool written = write_all(file.get(), content) && ::fsync(file.get()) == 0;
    const bool closed = file.close();
    if (written && closed) {
        return true;
    }
    remove_if_still(folder, name, created);
    return false;
}

}  // namespace

std::expected<std::filesystem::path, std::string> write_log_export(std::filesystem::path folder, std::string filename,
                                                                   std::string content) {
    if (!is_valid_log_file_name(filename)) {
        return failure(invalid_name_failure);
    }
    if (content.size() > max_content_bytes) {
        return failure(too_large_failure);
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const Descriptor opened = error ? Descriptor(-1) : open_folder(folder);
    if (!opened.valid()) {
        return failure(folder_failure);
    }
    using Outcome = std::expected<std::filesystem::path, std::string>;
    const auto outcome = downloads::first_free_name(folder, filename, [&](const std::filesystem::path& path) -> std::optional<Outcome> {
        const std::string name = path.filename().string();
        Descriptor file = create_new(opened, name);
        if (!file.valid() && errno == EEXIST) {
            return std::nullopt;
        }
        if (!file.valid()) {
            return failure(create_failure);
        }
        if (!store(opened, name, std::move(file), content)) {
            return failure(write_failure);
        }
        return path;
    });
    return outcome ? *outcome : failure(names_exhausted_failure);
}

}  // namespace rx20::log_export
