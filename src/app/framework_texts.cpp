/*
 * Builds the rejection wordings by concatenation, inserting names as given. Only
 * `command_not_found_rejection` returns finished JSON text; the other two return plain text that
 * still needs encoding before it can go to `reject`.
 */
#include "app/framework_texts.hpp"

#include "app/json_records.hpp"

namespace rx20::app {

std::string command_not_found_rejection(std::string_view command) {
    return json_string("Command " + std::string(command) + " not found");
}

std::string invalid_argument_text(std::string_view command, std::string_view key, std::string_view fault) {
    return "Invalid argument `" + std::string(key) + "` for command " + std::string(command) + ": " +
           std::string(fault);
}

std::string missing_argument_fault(std::string_view command, std::string_view key) {
    return "command " + std::string(command) + " needs the key `" + std::string(key) + "`";
}

}  // namespace rx20::app
