// The rule for the name of an exported log file (downloads/unique_name.hpp numbers it when taken).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rx20::log_export {

inline constexpr std::string_view log_suffix = ".log";
inline constexpr std::size_t max_stem_characters = 80;

// A bare name ending in ".log" whose stem is 1 to 80 code points of valid UTF-8, not a reserved
// device name, not ending in a space or full stop, without control characters or any of <>:"/\|?*.
bool is_valid_log_file_name(std::string_view filename);

}  // namespace rx20::log_export
