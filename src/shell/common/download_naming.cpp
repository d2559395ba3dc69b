/*
 * Reduces a suggested name to a bare file name and looks for a free form of it, leaving it to the
 * caller's callback to say which names are taken.
 */
#include "shell/common/download_naming.hpp"

#include <string>

#include "downloads/unique_name.hpp"

namespace rx20::shell {

std::string download_file_name(std::string_view suggested) {
    // Both kinds of slash separate, so "a/b\c.txt" gives "c.txt", while "docs/" leaves nothing and
    // becomes "download".
    const auto separator = suggested.find_last_of("/\\");
    auto name = separator == std::string_view::npos ? suggested : suggested.substr(separator + 1);
    if (name.empty() || name == "." || name == "..") {
        return "download";
    }
    return std::string{name};
}

std::optional<std::filesystem::path> unique_download_path(
    const std::filesystem::path& folder, std::string_view suggested,
    const std::function<bool(const std::filesystem::path&)>& exists) {
    const auto if_free = [&](const std::filesystem::path& candidate) -> std::optional<std::filesystem::path> {
        if (exists(candidate)) {
            return std::nullopt;
        }
        return candidate;
    };
    return downloads::first_free_name(folder, download_file_name(suggested), if_free);
}

}  // namespace rx20::shell
