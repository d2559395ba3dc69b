// `list_ports`: the serial ports of the machine as the serial-port library reports them, each
// with its kind and, for USB, its product text, sorted by name.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "app/records.hpp"
#include "device/command_error.hpp"

namespace rx20::app {

enum class PortType { usb, pci, bluetooth, unknown };

// One port as the library reports it.
struct ListedPort {
    std::string name;
    PortType type = PortType::unknown;
    std::uint16_t vendorId = 0;   // USB only
    std::uint16_t productId = 0;  // USB only
    std::optional<std::string> product;  // USB only, when the library has one
};

// Maps every listed port and sorts by name, byte by byte and stably; nothing is dropped or merged.
std::vector<PortInfo> port_infos(const std::vector<ListedPort>& listed);

std::expected<std::vector<PortInfo>, device::CommandError> enumerate_ports();

}  // namespace rx20::app
