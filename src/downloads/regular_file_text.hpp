// Reading a small settings file that someone else controls, without ever blocking on it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace rx20::downloads {

// Whether a file of the kernel's own file systems (procfs, sysfs and their kind), whose text is
// made up as it is read, counts as readable.
enum class KernelFiles { read, refuse };

// The whole text of `path` when it is, through any links, a regular file of at most `limit` bytes;
// nullopt otherwise: missing, unreadable, larger, or a FIFO, device, socket or folder. Only the file
// that was found a regular file is ever opened for reading, also when another takes its place
// meanwhile: a FIFO or a device is never opened, so no read can wait or run on without end. The
// file is reopened through /proc/self/fd, so without /proc nothing is read.
std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t limit,
                                             KernelFiles kernel_files = KernelFiles::read);

}  // namespace rx20::downloads
