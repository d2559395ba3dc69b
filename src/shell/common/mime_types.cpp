/*
 * Finds a path's media type by looking up its lower-cased extension in a fixed table.
 */
#include "shell/common/mime_types.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace rx20::shell {
namespace {

// Keys are lower case and have no dot, as lower_extension returns them. The size must equal the
// number of rows: a spare row would have an empty key and match paths without an extension.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> media_types{{
    {"html", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"ico", "image/vnd.microsoft.icon"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain"},
    {"wasm", "application/wasm"},
}};

std::string lower_extension(std::string_view path) {
    const auto slash = path.rfind('/');
    // Only the last component is searched for a dot, so "v1.2/readme" has no extension and
    // "app.min.JS" gives "js".
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string extension{name.substr(dot + 1)};
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

std::string_view mime_type_for(std::string_view path) {
    const auto extension = lower_extension(path);
    const auto found = std::ranges::find(media_types, std::string_view{extension},
                                          &std::pair<std::string_view, std::string_view>::first);
    // The view returned refers to a literal, not to the local `extension`, so it stays valid.
    return found == media_types.end() ? "application/octet-stream" : found->second;
}

}  // namespace rx20::shell
