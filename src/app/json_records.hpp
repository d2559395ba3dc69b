// The JSON text of every record sent to the front end: compact UTF-8, keys in a fixed order, byte
// vectors as arrays of numbers and absent values as null. Only the quotation mark, the backslash
// and U+0000 to U+001F are escaped (\b \t \n \f \r, else \u00xx); bytes that are not UTF-8 (a
// port name from the system, say) become U+FFFD. The text is written directly rather than
// through a JSON document, so that the snapshot of a full log book is written fast; tests hold it
// to nlohmann/json's output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/records.hpp"
#include "device/command_error.hpp"
#include "device/device_state.hpp"
#include "device/records.hpp"

namespace rx20::app {

// Each appends the record's object at the end of `out`.
void append_log_entry(std::string& out, const device::LogEntry& entry);
void append_configuration(std::string& out, const device::DeviceConfiguration& configuration);

// The whole JSON text of one answer.
std::string json_string(std::string_view text);
std::string connection_json(const device::ConnectionInfo& connection);
std::string command_result_json(const device::CommandResult& result);
std::string frame_preview_json(const FramePreview& preview);
std::string command_error_json(const device::CommandError& error);
std::string snapshot_json(const Snapshot& snapshot);
std::string port_list_json(const std::vector<PortInfo>& ports);

}  // namespace rx20::app
