// The one check of well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rx20::text {

// The length (1 to 4) of the well-formed UTF-8 sequence that begins at `text[at]`, or 0 when the
// bytes there are not one. `at` must be inside `text`.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

// The code points of `text`, or nullopt when it is not well-formed UTF-8.
std::optional<std::u32string> decode_utf8(std::string_view text);

}  // namespace rx20::text
