// A serial port over POSIX termios: raw 115200 8N1 without flow control, taken exclusively,
// read with a short time-out and written within a time-out that grows with the frame.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "device/port_error.hpp"

namespace rx20::device {

class SerialPort {
public:
    static constexpr std::uint32_t baud_rate = 115200;
    static constexpr std::chrono::milliseconds read_timeout{20};

    // Opens the terminal named exactly `name` and sets up the line; the buffers are not yet cleared.
    static std::expected<SerialPort, PortError> open(const std::string& name);

    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();

    // Discards what is waiting in the input and output buffers.
    std::expected<void, PortError> clear_buffers();

    // One read into `buffer`: returns as soon as bytes are there, or with 0 after the read time-out
    // (or `max_wait`, when shorter), or with 0 as soon as `wake_fd` (unless -1) polls readable.
    // An interrupted or empty read is 0 bytes; a hang-up or end of file is an error.
    std::expected<std::size_t, PortError> read(std::span<std::uint8_t> buffer,
                                               std::chrono::microseconds max_wait = read_timeout, int wake_fd = -1);

    // Writes the whole frame; fails when no byte can be written within the write time-out.
    std::expected<void, PortError> write_frame(std::span<const std::uint8_t> frame, std::uint32_t baud);

private:
    explicit SerialPort(int fd) : fd_(fd) {}
    void close();

    int fd_ = -1;
};

// The transmission time of `frame_length` bytes at 10 bits per byte, rounded up to whole
// milliseconds, plus 100 ms; a baud rate of 0 counts as 1.
std::chrono::milliseconds write_timeout(std::size_t frame_length, std::uint32_t baud);

}  // namespace rx20::device
