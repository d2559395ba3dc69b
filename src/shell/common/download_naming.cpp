#include "shell/common/download_naming.hpp"

#include <string>

namespace rx20::shell {

std::string download_file_name(std::string_view suggested) {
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
    const auto name = download_file_name(suggested);
    const auto dot = name.rfind('.');
    const bool has_extension = dot != std::string::npos && dot > 0;
    const auto stem = has_extension ? name.substr(0, dot) : name;
    const auto extension = has_extension ? name.substr(dot) : std::string{};
    for (int n = 0; n <= 999; ++n) {
        auto candidate = folder / (n == 0 ? name : stem + " (" + std::to_string(n) + ")" + extension);
        if (!exists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace rx20::shell
