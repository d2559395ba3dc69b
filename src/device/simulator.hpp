// An in-process module: two card memories and a full set of settings, answering the command
// catalogue with real frames after a fixed delay, and making the module's automatic reports.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>

#include "device/records.hpp"
#include "protocol/frame_codec.hpp"

namespace rx20::device {

class Simulator {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using Uid = std::array<std::uint8_t, 4>;
    using Block = std::array<std::uint8_t, 16>;
    using CardMemory = std::array<Block, 64>;

    static constexpr std::chrono::milliseconds answer_delay{35};
    static constexpr std::size_t max_read_bytes = 5;
    static constexpr Uid first_card_uid{0xE0, 0x45, 0xAF, 0xAB};

    // A module at `module_address` of the given product; product mode 1 starts in automatic mode 3.
    explicit Simulator(std::uint8_t module_address = 0, std::uint8_t product_mode = 0, Now now = Clock::now);

    // Answers a request into the output queue, holds a read that waits for a card, or ignores a
    // request for another address.
    void handle_request(const protocol::Frame& request, bool card_present, Uid uid);

    // Answers the held read once a card allows it.
    void serve_held_read(bool card_present, Uid uid);

    // One idle turn's automatic report: a new card in automatic mode 0 or 2 is announced once.
    void automatic_report(bool card_present, Uid uid, std::uint8_t connection_address);

    // Takes up to 5 queued answer bytes, none before the last answer's delay has passed.
    std::size_t read(std::span<std::uint8_t> buffer);

    [[nodiscard]] bool output_pending() const { return !outputQueue_.empty(); }
    [[nodiscard]] const DeviceConfiguration& settings() const { return settings_; }

private:
    CardMemory& memory_of(const Uid& uid);
    std::optional<protocol::Bytes> answer_payload(const protocol::Frame& request, bool card_present, const Uid& uid);
    protocol::Bytes settings_payload() const;
    void queue_answer(std::uint8_t request_code, const protocol::Bytes& payload);
    static bool waits_for_card(const protocol::Frame& request, bool card_present);

    Now now_;
    std::deque<std::uint8_t> outputQueue_;
    Clock::time_point readyAt_;
    DeviceConfiguration settings_;
    std::optional<protocol::Frame> heldRead_;
    std::optional<Uid> lastReportedUid_;
    Clock::time_point lastReportAt_;
    std::array<CardMemory, 2> cards_;
};

}  // namespace rx20::device
