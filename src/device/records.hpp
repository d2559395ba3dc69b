// Records decoded from the module's answers: a card, the module's settings, a command's outcome.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "protocol/frame_codec.hpp"

namespace rx20::device {

using protocol::Bytes;

// A card seen in a status-0 answer 0x90, 0x91 or 0x92.
struct CardRecord {
    std::string uidHex;     // UID read as a little-endian u32, 8 upper-case hex digits
    std::string uidRawHex;  // UID bytes as received, hex text
    std::string atqaHex;
    std::string uidDecimal;
    std::string cardType;   // "S50", "Ultralight" or "未知 (<atqaHex>)"
    std::optional<Bytes> data;  // the 16 block bytes of a 0x91 answer
    std::optional<std::uint8_t> block;
    std::uint64_t timestamp = 0;  // Unix milliseconds

    friend bool operator==(const CardRecord&, const CardRecord&) = default;
};

// The module's settings from a read-all-settings answer; the last five are absent with older firmware.
struct DeviceConfiguration {
    std::uint8_t moduleId = 0;
    std::uint32_t baudRate = 0;
    std::uint8_t autoMode = 0;
    std::uint8_t autoBlock = 0;
    std::array<std::uint8_t, 4> autoInitialValue{};
    std::array<std::uint8_t, 6> keyA{};
    std::array<std::uint8_t, 6> keyB{};
    std::uint16_t resetMs = 0;
    std::uint8_t antennaGain = 0;
    std::optional<std::uint8_t> productMode;
    std::optional<std::uint16_t> rampMs;
    std::optional<std::uint16_t> startupDelayMs;
    std::optional<std::uint8_t> initialDutyPercent;
    std::optional<std::uint8_t> motorDirection;

    friend bool operator==(const DeviceConfiguration&, const DeviceConfiguration&) = default;
};

// The outcome of one executed command.
struct CommandResult {
    std::uint8_t command = 0;  // the request's code (answer code with bit 7 cleared)
    std::uint8_t status = 0;   // payload byte 0
    Bytes data;                // the whole payload, status byte first
    std::string message;       // the status text
    std::optional<CardRecord> card;

    friend bool operator==(const CommandResult&, const CommandResult&) = default;
};

}  // namespace rx20::device
