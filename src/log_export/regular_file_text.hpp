// Reading a small settings file that someone else controls, without ever blocking on it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace rx20::log_export {

// The whole text of `path` when it is, through any links, a regular file of at most `limit` bytes;
// nullopt otherwise: missing, unreadable, larger, or a FIFO, device, socket or folder. A FIFO never
// blocks the caller and a device is never opened, so no read can wait or run on without end.
std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t limit);

}  // namespace rx20::log_export
