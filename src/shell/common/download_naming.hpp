// Where a file that the page offers for download is saved: the Downloads folder, under a name that
// overwrites nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rx20::shell {

// The name a download is saved under before numbering: the last path component of `suggested`
// ("download" when nothing is left).
std::string download_file_name(std::string_view suggested);

// The first name tried (downloads/unique_name.hpp) in `folder` for which `exists` is false;
// `suggested` is reduced to its last path component first ("download" when nothing is left).
// Nullopt when every name is taken.
std::optional<std::filesystem::path> unique_download_path(
    const std::filesystem::path& folder, std::string_view suggested,
    const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace rx20::shell
