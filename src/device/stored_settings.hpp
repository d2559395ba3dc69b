// The worker's use of the module settings kept in DeviceState: requests they refuse before
// anything is sent, and the updates a successful setting command makes to them.
#pragma once

#include <optional>

#include "device/command_error.hpp"
#include "device/command_request.hpp"
#include "device/device_state.hpp"
#include "device/records.hpp"

namespace rx20::device {

// The error of the first rule that refuses `request` against the stored settings, if any.
std::optional<CommandError> stored_settings_refusal(const DeviceState& state, const CommandRequest& request);

// Brings the stored settings up to date after `request` was answered with status 0: values of
// keys, address, automatic mode and anti-reread time come from the request, the others from `answer`.
void apply_settings_update(DeviceState& state, const CommandRequest& request, const CommandResult& answer);

}  // namespace rx20::device
