// The invariants of the argument readers on any input text, shared by the fuzzer and the corpus
// replay test: the readers never throw, a record that reads reads again the same from its own
// object form, and a refusal is one of the reader's four kinds of fault.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "app/argument_readers.hpp"

namespace rx20::fuzz {

inline bool is_reader_fault(const std::string& fault) {
    for (const char* kind : {"invalid type: ", "invalid value: ", "missing field `", "invalid length "}) {
        if (fault.starts_with(kind)) {
            return true;
        }
    }
    return false;
}

inline nlohmann::json object_form(const device::CommandRequest& request) {
    return {{"command", request.command}, {"parameters", request.parameters}, {"confirmedWrite", request.confirmedWrite}};
}

inline nlohmann::json object_form(const device::Config& config) {
    return {{"port", config.port},
            {"baudRate", config.baudRate},
            {"address", config.address},
            {"timeoutMs", config.timeoutMs},
            {"simulation", config.simulation},
            {"simulationProductMode", config.simulationProductMode},
            {"profile", config.profile}};
}

template <class Record>
std::string check_reader(const nlohmann::json& value, app::Read<Record> (*reader)(const nlohmann::json&)) {
    const app::Read<Record> read = reader(value);
    if (!read) {
        return is_reader_fault(read.error()) ? "" : "unexpected fault text: " + read.error();
    }
    const app::Read<Record> again = reader(object_form(*read));
    return again && *again == *read ? "" : "a record read from its object form differs";
}

// An empty text when every invariant holds, else what broke.
inline std::string check_read_arguments(std::span<const std::uint8_t> input) {
    const nlohmann::json value = nlohmann::json::parse(input.begin(), input.end(), nullptr, false);
    if (value.is_discarded()) {
        return "";
    }
    try {
        std::string failure = check_reader(value, app::deserialize_command_request);
        if (failure.empty()) {
            failure = check_reader(value, app::deserialize_config);
        }
        if (failure.empty()) {
            const auto argument = app::read_argument("connect_device", value, "config", app::deserialize_config);
            if (!argument && !argument.error().starts_with("Invalid argument `config` for command connect_device: ")) {
                failure = "rejection text without key and command: " + argument.error();
            }
        }
        return failure;
    } catch (const std::exception& error) {
        return std::string("a reader threw: ") + error.what();
    }
}

}  // namespace rx20::fuzz
