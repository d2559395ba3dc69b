// Reading an answer's payload: which lengths its code may have, whether its values are in range,
// and the card and the configuration it carries. Nothing here touches the device state.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "device/records.hpp"

namespace rx20::device {

namespace payload {
inline constexpr std::size_t status = 0;
inline constexpr std::size_t atqa = 1;        // 2 bytes
inline constexpr std::size_t uid = 3;         // 4 bytes, least significant first
inline constexpr std::size_t block_data = 7;  // 16 bytes, in a block read's answer
inline constexpr std::size_t value = 1;       // the value a setting answer echoes (the timing: ramp, then delay)
}  // namespace payload

inline constexpr std::uint8_t status_ok = 0x00;

// The full payload lengths of an answer code, or an empty span for a code outside the catalogue.
std::span<const std::size_t> expected_lengths(std::uint8_t code);

// The range error of a full-length answer, or empty when its values are in range.
std::string_view range_error(std::uint8_t code, const Bytes& p);

// Whether the answer code carries a card (the card-number, block-read and block-write answers).
bool is_card_answer(std::uint8_t code);

// The card of a full-length card answer with status 0; its block data only for a block read. The
// block and the time are the caller's to fill in.
CardRecord decode_card(std::uint8_t code, const Bytes& p);

// The configuration of a full-length configuration answer with status 0, and whether every field
// is valid for a module answering from `frame_address`.
DeviceConfiguration decode_configuration(const Bytes& p);
bool configuration_valid(const DeviceConfiguration& c, std::uint8_t frame_address);

}  // namespace rx20::device
