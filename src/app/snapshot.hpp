// The copy of the device state that `get_snapshot` answers.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>

#include "app/records.hpp"
#include "device/command_error.hpp"
#include "device/state_mutex.hpp"

namespace rx20::app {

// Copies the whole state under its lock; the caller writes the JSON after the lock is released.
std::expected<Snapshot, device::CommandError> take_snapshot(device::StateMutex& state);

// The copy itself, from the state held locked by the caller.
Snapshot copy_snapshot(const device::DeviceState& locked);

}  // namespace rx20::app
