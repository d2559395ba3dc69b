// The transport of a simulated connection: the worker talks to the in-process module.
#pragma once

#include <utility>

#include "device/simulator.hpp"
#include "device/transport.hpp"

namespace rx20::device {

// Couples the worker to a simulator that it owns. Since reads return at once, the pauses give a
// polling loop its rhythm, and the idle hooks give the simulator its chances to act without a new
// request.
class SimulatedTransport final : public Transport {
public:
    // Twice the pause used while an answer is awaited, where a shorter one lets the caller notice
    // the reply sooner.
    static constexpr std::chrono::milliseconds idle_sleep{10};
    static constexpr std::chrono::milliseconds answer_sleep{5};

    explicit SimulatedTransport(Simulator simulator) : simulator_(std::move(simulator)) {}

    std::expected<std::size_t, PortError> read(std::span<std::uint8_t> buffer, std::chrono::microseconds max_wait,
                                               int wake_fd) override;
    std::expected<void, CommandError> send(std::span<const std::uint8_t> frame, std::uint8_t command,
                                           StateMutex& state) override;
    // Asks the simulator, which may hold an answer that has not been read yet.
    [[nodiscard]] bool output_pending() const override { return simulator_.output_pending(); }
    void idle_turn(StateMutex& state) override;
    std::expected<void, CommandError> before_answer_read(StateMutex& state) override;
    [[nodiscard]] std::chrono::milliseconds idle_pause() const override { return idle_sleep; }
    [[nodiscard]] std::chrono::milliseconds answer_pause() const override { return answer_sleep; }

private:
    Simulator simulator_;
};

}  // namespace rx20::device
