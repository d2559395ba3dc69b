// One connection's byte channel, owned by its worker: an open serial port or the simulator.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "device/command_error.hpp"
#include "device/port_error.hpp"
#include "device/state_mutex.hpp"

namespace rx20::device {

// Every read asks for at most this many bytes, the size of the worker's buffer.
inline constexpr std::size_t read_buffer_size = 512;

class Transport {
public:
    virtual ~Transport() = default;

    // One read: the number of bytes placed at the start of `buffer`, 0 when none arrived. A port
    // waits at most its read time-out, or `max_wait` when shorter, and no longer than until
    // `wake_fd` (if not -1) polls readable; the simulator never waits and never fails.
    virtual std::expected<std::size_t, PortError> read(std::span<std::uint8_t> buffer,
                                                       std::chrono::microseconds max_wait, int wake_fd) = 0;

    // Hands one encoded request of `command` to the module; the error is the job's reply.
    virtual std::expected<void, CommandError> send(std::span<const std::uint8_t> frame, std::uint8_t command,
                                                   StateMutex& state) = 0;

    // True while answer bytes wait that keep the line from counting as quiet.
    [[nodiscard]] virtual bool output_pending() const = 0;

    // The idle turn's own work before its read (the simulator serves a held read and reports).
    virtual void idle_turn(StateMutex& state) = 0;

    // Before each read of an answer wait: a held read is answered once a card allows it.
    virtual std::expected<void, CommandError> before_answer_read(StateMutex& state) = 0;

    // Sleeps after an idle read and after an answer read without a reply; a port is paced by its
    // read time-out instead and does not sleep.
    [[nodiscard]] virtual std::chrono::milliseconds idle_pause() const = 0;
    [[nodiscard]] virtual std::chrono::milliseconds answer_pause() const = 0;
};

}  // namespace rx20::device
