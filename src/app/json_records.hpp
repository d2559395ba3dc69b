// The JSON form of every record sent to the front end: compact, keys in a fixed order, byte
// vectors as arrays of numbers and absent values as null.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/records.hpp"
#include "device/command_error.hpp"
#include "device/device_state.hpp"
#include "device/records.hpp"

namespace rx20::app {

using OrderedJson = nlohmann::ordered_json;

OrderedJson connection_json(const device::ConnectionInfo& connection);
OrderedJson log_entry_json(const device::LogEntry& entry);
OrderedJson stats_json(const device::Stats& stats);
OrderedJson card_json(const device::CardRecord& card);
OrderedJson configuration_json(const device::DeviceConfiguration& configuration);
OrderedJson command_result_json(const device::CommandResult& result);
OrderedJson frame_preview_json(const FramePreview& preview);
OrderedJson command_error_json(const device::CommandError& error);
OrderedJson snapshot_json(const Snapshot& snapshot);
OrderedJson port_list_json(const std::vector<PortInfo>& ports);

// Compact UTF-8 text; only U+0000 to U+001F, the quotation mark and the backslash are escaped.
// Bytes that are not UTF-8 (a port name from the system, say) become U+FFFD instead of failing.
std::string write_json(const OrderedJson& value);

// A text as a JSON string.
std::string json_string(std::string_view text);

}  // namespace rx20::app
