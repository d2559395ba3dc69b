#include "log_export/log_file_writer.hpp"

#include <cerrno>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "downloads/unique_name.hpp"
#include "log_export/log_file_name.hpp"

namespace rx20::log_export {

namespace {

std::unexpected<std::string> failure(std::string_view text) { return std::unexpected(std::string(text)); }

// Creates `path` only when no file (nor link) of that name exists; EEXIST means taken.
int create_new(const std::filesystem::path& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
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

bool write_and_flush(int fd, std::string_view content) {
    const bool written = write_all(fd, content) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return written && closed;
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
    if (error) {
        return failure(folder_failure);
    }
    using Outcome = std::expected<std::filesystem::path, std::string>;
    const auto outcome = downloads::first_free_name(folder, filename, [&](const std::filesystem::path& path) -> std::optional<Outcome> {
        const int fd = create_new(path);
        if (fd < 0 && errno == EEXIST) {
            return std::nullopt;
        }
        if (fd < 0) {
            return failure(create_failure);
        }
        if (!write_and_flush(fd, content)) {
            std::filesystem::remove(path, error);
            return failure(write_failure);
        }
        return path;
    });
    return outcome ? *outcome : failure(names_exhausted_failure);
}

}  // namespace rx20::log_export
