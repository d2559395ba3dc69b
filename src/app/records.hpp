// The command layer's own result records; the device records come from device/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/device_state.hpp"
#include "device/records.hpp"

namespace rx20::app {

// A copy of the whole `DeviceState` as `get_snapshot` answers it.
struct Snapshot {
    device::ConnectionInfo connection;
    std::vector<device::LogEntry> logs;  // oldest first
    std::optional<device::CardRecord> lastCard;
    device::Stats stats;
    bool simulationCardPresent = true;
    std::string simulationUid;  // 8 upper-case hex digits, no separators
    std::optional<std::uint8_t> autoMode;
    std::optional<std::uint8_t> autoBlock;
    std::optional<device::DeviceConfiguration> configuration;
};

// The frame that `execute_command` would send.
struct FramePreview {
    std::string hex;          // hex text, or the hiding text
    std::uint64_t length = 0;  // the encoded frame's length in bytes, also when hidden
};

// One serial port of `list_ports`.
struct PortInfo {
    std::string name;
    std::string kind;  // "USB VVVV:PPPP", "PCI", "Bluetooth" or "Serial"
    std::optional<std::string> description;

    friend bool operator==(const PortInfo&, const PortInfo&) = default;
};

}  // namespace rx20::app
