#include "log_export/regular_file_text.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rx20::log_export {

namespace {

bool is_regular(const struct stat& status) { return S_ISREG(status.st_mode); }

// Reads up to `limit` + 1 bytes, so that a file longer than `limit` shows; nullopt on a read error.
std::optional<std::string> read_up_to(int fd, std::size_t limit) {
    std::string text(limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t chunk = ::read(fd, text.data() + got, text.size() - got);
        if (chunk < 0 && errno == EINTR) {
            continue;
        }
        if (chunk < 0) {
            return std::nullopt;
        }
        if (chunk == 0) {
            break;
        }
        got += static_cast<std::size_t>(chunk);
    }
    text.resize(got);
    return text;
}

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t limit) {
    // Opening a device can act on it (a serial port raises its control lines), so only a path that
    // names a regular file is opened. It may be swapped in between: the descriptor is checked again,
    // and opening without blocking keeps a FIFO put there from waiting for a writer.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !is_regular(status)) {
        return std::nullopt;
    }
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (::fstat(fd, &status) == 0 && is_regular(status)) {
        text = read_up_to(fd, limit);
    }
    ::close(fd);
    if (text && text->size() > limit) {
        return std::nullopt;
    }
    return text;
}

}  // namespace rx20::log_export
