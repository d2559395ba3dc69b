// The bodies of the synchronous commands that work on the device state. Each takes the state lock
// for one short stretch and changes nothing when it refuses.
#pragma once

#include <expected>
#include <string_view>

#include "app/records.hpp"
#include "device/command_error.hpp"
#include "device/command_request.hpp"
#include "device/state_mutex.hpp"

namespace rx20::app {

inline constexpr std::string_view preview_hidden_text = "[密钥内容及校验已隐藏]";

// Empties the log book; counters and the next id stay.
std::expected<void, device::CommandError> clear_logs(device::StateMutex& state);

// The frame that `execute_command` would send to the state's address; nothing is sent or logged.
std::expected<FramePreview, device::CommandError> preview_command(device::StateMutex& state,
                                                                  const device::CommandRequest& request);

// Swaps the simulated card between E0 45 AF AB and AA BB CC DD and puts it in the field.
std::expected<void, device::CommandError> simulate_next_card(device::StateMutex& state);

// Puts the simulated card into the field or takes it away; logged on every call.
std::expected<void, device::CommandError> set_simulation_card(device::StateMutex& state, bool present);

}  // namespace rx20::app
