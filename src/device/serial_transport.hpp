// The transport of a connection over a serial port.
#pragma once

#include <utility>

#include "device/serial_port.hpp"
#include "device/transport.hpp"

namespace rx20::device {

// Owns the port for as long as the transport lives. Besides read and send, the hooks do nothing,
// as a real device needs no help from the caller to produce its answers.
class SerialTransport final : public Transport {
public:
    explicit SerialTransport(SerialPort port) : port_(std::move(port)) {}

    std::expected<std::size_t, PortError> read(std::span<std::uint8_t> buffer, std::chrono::microseconds max_wait,
                                               int wake_fd) override;
    std::expected<void, CommandError> send(std::span<const std::uint8_t> frame, std::uint8_t command,
                                           StateMutex& state) override;
    // write_frame hands over the whole frame before send returns, so no bytes are kept here
    // between calls.
    [[nodiscard]] bool output_pending() const override { return false; }
    void idle_turn(StateMutex&) override {}
    std::expected<void, CommandError> before_answer_read(StateMutex&) override { return {}; }
    // Both pauses are zero because the port's read itself waits for bytes or its time-out.
    [[nodiscard]] std::chrono::milliseconds idle_pause() const override { return {}; }
    [[nodiscard]] std::chrono::milliseconds answer_pause() const override { return {}; }

private:
    SerialPort port_;
};

}  // namespace rx20::device
