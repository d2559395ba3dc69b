/*
 * Turns port failures into command errors, choosing the code by whether the command could have
 * changed the module.
 */
#include "device/port_error.hpp"

#include "device/catalogue.hpp"

namespace rx20::device {

CommandError port_error(const PortError& error) { return command_error(Failure::serial_error, error.text); }

CommandError command_io_error(std::uint8_t code, const PortError& error) {
    return is_read_command(code) ? port_error(error) : command_error(Failure::uncertain_io, error.text);
}

}  // namespace rx20::device
