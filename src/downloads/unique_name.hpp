// The names tried for a file that must overwrite nothing: "name.ext", then "name (1).ext" up to
// "name (999).ext", the extension beginning at the last full stop that does not begin the name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rx20::downloads {

inline constexpr unsigned max_name_number = 999;

// The n-th name tried for `name`: `name` itself for 0, else "<stem> (n)<extension>".
std::string numbered_name(std::string_view name, unsigned n);

// Calls `try_path` with `folder` / each name tried, in turn, until it answers a value (an empty
// optional means the name is taken), and returns that answer; empty when every name was taken.
template <class TryPath>
auto first_free_name(const std::filesystem::path& folder, std::string_view name, TryPath&& try_path)
    -> decltype(try_path(folder)) {
    for (unsigned n = 0; n <= max_name_number; ++n) {
        if (auto answer = try_path(folder / numbered_name(name, n))) {
            return answer;
        }
    }
    return {};
}

}  // namespace rx20::downloads
