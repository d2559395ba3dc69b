// The current user's Downloads folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace rx20::log_export {

inline constexpr std::string_view download_directory_failure = "无法获取下载目录，请检查系统设置后重试";

// The XDG Downloads folder (user-dirs.dirs), ~/Downloads when none is set, nullopt without a home
// folder. The user-dirs file is read anew on every call; GLib keeps it process-wide, so call this
// from one thread (the event-loop thread) only.
std::optional<std::filesystem::path> download_directory();

}  // namespace rx20::log_export
