/*
 * Links the transport interface to an owned serial port. Reads pass straight through; a frame to
 * send first fetches the connection's baud rate from the shared state, and a failed write comes
 * back as a command error that carries the command code.
 */
#include "device/serial_transport.hpp"

namespace rx20::device {

std::expected<std::size_t, PortError> SerialTransport::read(std::span<std::uint8_t> buffer,
                                                            std::chrono::microseconds max_wait, int wake_fd) {
    return port_.read(buffer, max_wait, wake_fd);
}

std::expected<void, CommandError> SerialTransport::send(std::span<const std::uint8_t> frame, std::uint8_t command,
                                                        StateMutex& state) {
    // The rate is copied out under the lock and the lock is released before writing, because
    // write_frame may block: 30 bytes at 115200 baud allow 3 ms plus 100 ms.
    std::uint32_t baud = 0;
    {
        auto locked = read_state(state);
        if (!locked) {
            return std::unexpected(locked.error());
        }
        baud = (*locked)->connection.baudRate;
    }
    if (auto written = port_.write_frame(frame, baud); !written) {
        return std::unexpected(command_io_error(command, written.error()));
    }
    return {};
}

}  // namespace rx20::device
