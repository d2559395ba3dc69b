// Strict readers of the commands' JSON arguments: kinds and integer ranges are checked, extra
// keys are ignored. A fault is the reader's description of why a value does not read.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/framework_texts.hpp"
#include "device/command_request.hpp"
#include "device/config.hpp"
#include "protocol/frame_codec.hpp"

namespace rx20::app {

using Json = nlohmann::json;

template <class T>
using Read = std::expected<T, std::string>;

Read<bool> read_bool(const Json& value);
Read<std::string> read_text(const Json& value);

// From an object (members visited in byte order of their keys; the first bad value wins over a
// missing field) or from an array of the fields in declaration order.
Read<device::Config> deserialize_config(const Json& value);
Read<device::CommandRequest> deserialize_command_request(const Json& value);

// Reads the argument `key` of a call to `command`. A missing key or a value that does not read
// gives the framework's rejection text, which names the key and the command.
template <class T>
std::expected<T, std::string> read_argument(std::string_view command, const Json& arguments,
                                            std::string_view key, Read<T> (*reader)(const Json&));

template <class T>
std::expected<T, std::string> read_argument(std::string_view command, const Json& arguments,
                                            std::string_view key, Read<T> (*reader)(const Json&)) {
    if (!arguments.is_object()) {
        return std::unexpected(invalid_argument_text(command, key, missing_argument_fault(command, key)));
    }
    const auto member = arguments.find(key);
    if (member == arguments.end()) {
        return std::unexpected(invalid_argument_text(command, key, missing_argument_fault(command, key)));
    }
    Read<T> value = reader(*member);
    if (!value) {
        return std::unexpected(invalid_argument_text(command, key, value.error()));
    }
    return std::move(*value);
}

}  // namespace rx20::app
