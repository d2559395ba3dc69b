// The module's commands, their log names and parameter rules.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

#include "device/command_error.hpp"
#include "device/command_request.hpp"
#include "rx20/generated/confirmation_suffix.hpp"
#include "rx20/generated/module_commands.hpp"

namespace rx20::device {

namespace command = generated::module_command;

inline constexpr std::uint8_t answer_bit = 0x80;

constexpr std::uint8_t answer_code(std::uint8_t request_code) {
    return static_cast<std::uint8_t>(request_code | answer_bit);
}

using CommandSpec = generated::ModuleCommand;

// Codes, log names and parameter counts, from constants/module_commands.json.
inline constexpr auto catalogue = generated::module_commands;

// The catalogue entry of a request code, or null for a code outside the catalogue.
const CommandSpec* find_command(std::uint8_t code);

// The log name of a request or answer code (bit 7 ignored); "未知命令" for any other code.
std::string_view command_name(std::uint8_t code);

enum class AutoMode : std::uint8_t { card_number = 0, off = 1, block = 2, voice = 3 };
inline constexpr std::uint8_t max_auto_mode = 3;

enum class ProductMode : std::uint8_t { main = 0, second = 1 };
inline constexpr std::uint8_t max_product_mode = 1;

// 0x10, 0x11 and 0x31 change nothing on the module.
constexpr bool is_read_command(std::uint8_t code) {
    return code == command::read_card_number || code == command::read_block ||
           code == command::read_configuration;
}

// Blocks 3, 7, 11 … hold the sector's keys and access bits.
constexpr bool is_sector_trailer(std::uint8_t block) { return (block & 3) == 3; }

// Fixed trailing bytes the module requires for key, address and automatic-mode changes.
namespace confirmation_suffix {
inline constexpr auto load_keys = generated::load_keys_suffix;
inline constexpr auto set_address = generated::set_address_suffix;
inline constexpr auto set_auto_mode = generated::set_auto_mode_suffix;
}  // namespace confirmation_suffix

// Voice text encodings accepted in automatic mode 3 (code 2 is not one).
constexpr bool is_voice_encoding(std::uint8_t code) { return code <= 5 && code != 2; }

constexpr bool is_reset_time(std::uint16_t ms) { return ms == 0 || (ms >= 100 && ms <= 3000); }
constexpr bool is_ramp_time(std::uint16_t ms) { return ms >= 200 && ms <= 10000; }
constexpr bool is_startup_delay(std::uint16_t ms) { return ms >= 200 && ms <= 5000; }
inline constexpr std::uint8_t max_antenna_gain = 7;
inline constexpr std::uint8_t max_duty_percent = 100;
inline constexpr std::uint8_t max_motor_direction = 1;

constexpr std::uint16_t read_u16_le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

constexpr std::uint32_t read_u32_le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(read_u16_le(bytes, at)) |
           (static_cast<std::uint32_t>(read_u16_le(bytes, at + 2)) << 16);
}

// Checks a request against the catalogue alone; the first failed rule decides the error.
std::expected<void, CommandError> validate_request(const CommandRequest& request);

}  // namespace rx20::device
