// Failures of the serial line and the command errors they become.
#pragma once

#include <cstdint>
#include <string>

#include "device/command_error.hpp"

namespace rx20::device {

// A failure of the port, with the operating system's text for it.
struct PortError {
    std::string text;
};

// "serial_error" with the port's error text.
CommandError port_error(const PortError& error);

// An input/output failure while `code` runs: "serial_error" for a read command; for any other
// command, which may already have acted, "uncertain_result".
CommandError command_io_error(std::uint8_t code, const PortError& error);

}  // namespace rx20::device
