// The framework's own rejection texts: a name of no command and an argument that does not read.
// The shell and the headless host reject with the same wording.
#pragma once

#include <string>
#include <string_view>

namespace rx20::app {

// The JSON text (a string) that rejects a call whose name matches no command.
std::string command_not_found_rejection(std::string_view command);

// The text that rejects a call whose argument `key` did not read; `fault` describes why.
std::string invalid_argument_text(std::string_view command, std::string_view key, std::string_view fault);

// The fault of an argument key that the call's arguments do not hold.
std::string missing_argument_fault(std::string_view command, std::string_view key);

}  // namespace rx20::app
