// The current user's Downloads folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace rx20::downloads {

inline constexpr std::string_view download_directory_failure = "无法获取下载目录，请检查系统设置后重试";

// The most that is read of user-dirs.dirs; a longer file counts as missing (a few hundred bytes is usual).
inline constexpr std::size_t user_dirs_limit = 64 * 1024;

// XDG_DOWNLOAD_DIR of the user's user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config), ~/Downloads
// when it names none, nullopt without a home folder. The environment and the file are read anew on
// every call (GLib's lookup keeps the first answer for the whole process), so a changed or removed
// setting counts at once. Only a regular file on a disk is read (`read_regular_file`): anything
// else there, a FIFO, a device or a file of the kernel's (/proc, /sys), counts as missing, so the
// lookup never blocks and never reads what the kernel makes up as it is read.
std::optional<std::filesystem::path> download_directory();

// The folder that one line of user-dirs.dirs sets for `key` (`XDG_DOWNLOAD_DIR="$HOME/Downloads"`
// or an absolute path in quotes, shell-escaped), or nullopt when the line sets nothing usable for it
// (a value holding a NUL byte sets nothing).
std::optional<std::filesystem::path> user_dir_from_line(std::string_view line, std::string_view key,
                                                        const std::filesystem::path& home);

}  // namespace rx20::downloads
