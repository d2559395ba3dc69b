// Reading the JSON text of one call, from the page or from a line of input, within fixed bounds:
// the text's size is checked before anything is parsed, nesting deeper than `max_call_depth` or
// more values than `max_call_values` stop the parser at once (so what a call takes in memory
// follows its size, whatever its shape), and an escaped UTF-16 surrogate without its partner reads
// as U+FFFD.
#pragma once

#include <cstddef>
#include <expected>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rx20::app {

// An export of 8 MiB (the writer's limit) whose every byte JSON escapes as \u00XX, with room to spare
// for the rest of the call.
inline constexpr std::size_t max_call_bytes = 6 * 8 * 1024 * 1024 + 64 * 1024;
inline constexpr std::size_t max_call_depth = 64;
// Every null, boolean, number, string, array and object counts once, at any depth. The largest real
// call holds a few dozen (an export is one string; a command's bytes are at most 252 numbers).
inline constexpr std::size_t max_call_values = 64 * 1024;

enum class CallTextFault { too_large, too_deep, too_many_values, not_json };

// The value of `text`, or why it does not read.
template <class Json>
std::expected<Json, CallTextFault> parse_call_text(std::string_view text);

extern template std::expected<nlohmann::json, CallTextFault> parse_call_text(std::string_view);
extern template std::expected<nlohmann::ordered_json, CallTextFault> parse_call_text(std::string_view);

}  // namespace rx20::app
