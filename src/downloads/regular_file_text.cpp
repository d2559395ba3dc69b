#include "downloads/regular_file_text.hpp"

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "downloads/file_descriptor.hpp"

namespace rx20::downloads {

namespace {

// File systems whose files the kernel fills in when they are read; their sizes say nothing.
constexpr std::array<decltype(statfs::f_type), 13> kernel_file_systems{
    PROC_SUPER_MAGIC,   SYSFS_MAGIC,         DEBUGFS_MAGIC, TRACEFS_MAGIC,  SECURITYFS_MAGIC,
    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC,  PSTOREFS_MAGIC, EFIVARFS_MAGIC,
    SELINUX_MAGIC,      SMACK_MAGIC,         BINFMTFS_MAGIC,
};

// A file system that cannot be told counts as the kernel's too.
bool made_by_kernel(int fd) {
    struct statfs file_system {};
    return ::fstatfs(fd, &file_system) != 0 ||
           std::ranges::find(kernel_file_systems, file_system.f_type) != kernel_file_systems.end();
}

// The file that `located` (an O_PATH descriptor) names, opened for reading; invalid unless it is
// that same regular file. Opening through /proc/self/fd reaches that file, never what the path
// names by now; the open does not block and takes no controlling terminal all the same.
Descriptor reopen_regular(const Descriptor& located, KernelFiles kernel_files) {
    struct stat found {};
    if (::fstat(located.get(), &found) != 0 || !S_ISREG(found.st_mode) ||
        (kernel_files == KernelFiles::refuse && made_by_kernel(located.get()))) {
        return Descriptor(-1);
    }
    const std::string link = "/proc/self/fd/" + std::to_string(located.get());
    Descriptor opened = open_retrying(link.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat reached {};
    if (!opened.valid() || ::fstat(opened.get(), &reached) != 0 || reached.st_dev != found.st_dev ||
        reached.st_ino != found.st_ino) {
        return Descriptor(-1);
    }
    return opened;
}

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

std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t limit,
                                             KernelFiles kernel_files) {
    // A path descriptor opens nothing: a device it names is not acted on (a serial port would
    // raise its control lines), a FIFO not waited on.
    const Descriptor located = open_retrying(path.c_str(), O_PATH | O_CLOEXEC);
    if (!located.valid()) {
        return std::nullopt;
    }
    const Descriptor opened = reopen_regular(located, kernel_files);
    if (!opened.valid()) {
        return std::nullopt;
    }
    std::optional<std::string> text = read_up_to(opened.get(), limit);
    if (text && text->size() > limit) {
        return std::nullopt;
    }
    return text;
}

}  // namespace rx20::downloads
