// Reading and changing the shared device state from a test thread.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

#include "device/device_state.hpp"
#include "device/state_mutex.hpp"

namespace rx20::device::testing {

// Runs `body` on the locked state and gives its result.
template <class Body>
auto with_state(const SharedState& state, Body body) {
    auto guard = state->lock().value();
    return body(*guard);
}

inline std::vector<LogEntry> log_entries(const SharedState& state) {
    return with_state(state, [](DeviceState& s) {
        return std::vector<LogEntry>(s.logs.entries().begin(), s.logs.entries().end());
    });
}

inline bool is_connected(const SharedState& state) {
    return with_state(state, [](DeviceState& s) { return s.connection.connected; });
}

// The entries whose message is exactly `message`.
inline std::vector<LogEntry> entries_with(const SharedState& state, std::string_view message) {
    std::vector<LogEntry> found;
    for (LogEntry& entry : log_entries(state)) {
        if (entry.message == message) found.push_back(std::move(entry));
    }
    return found;
}

// Waits until `condition` holds, for at most a few seconds; true if it did.
inline bool eventually(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace rx20::device::testing
