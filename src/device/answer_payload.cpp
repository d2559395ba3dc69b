/*
 * Knows the byte layout of each answer and turns payloads into configuration and card records. The
 * functions trust the length they are given: a caller compares the payload with `expected_lengths`
 * first, then asks `range_error`, and only then decodes. `decode_configuration` copies fields
 * without judging them, so its result has to pass `configuration_valid` before use. Multi-byte
 * numbers are little-endian.
 */
#include "device/answer_payload.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "device/catalogue.hpp"
#include "protocol/frame_codec.hpp"

namespace rx20::device {

namespace {

// Each length ends on a field boundary: 27 bytes stop after the antenna gain, 31 add ramp time and
// startup delay, and 32, 33 and 34 add one byte each. A length between, such as 29, would cut a
// field and is not accepted.
constexpr std::array<std::size_t, 5> configuration_lengths{27, 31, 32, 33, 34};
constexpr std::array<std::uint32_t, 9> module_baud_rates{2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

// Where each field of a configuration answer begins.
namespace field {
constexpr std::size_t module_id = 1;
constexpr std::size_t baud_rate = 2;  // 4 bytes
constexpr std::size_t auto_mode = 6;
constexpr std::size_t auto_block = 7;
constexpr std::size_t auto_initial_value = 8;  // 4 bytes
constexpr std::size_t key_a = 12;              // 6 bytes
constexpr std::size_t key_b = 18;              // 6 bytes
constexpr std::size_t reset_ms = 24;           // 2 bytes
constexpr std::size_t antenna_gain = 26;
constexpr std::size_t ramp_ms = 27;           // 2 bytes; this and the fields after it only from newer firmware
constexpr std::size_t startup_delay_ms = 29;  // 2 bytes
constexpr std::size_t product_mode = 31;
constexpr std::size_t initial_duty = 32;
constexpr std::size_t motor_direction = 33;
}  // namespace field

// Copies N bytes from `at` without a bounds check; the payload must hold at least `at + N` bytes.
template <std::size_t N>
std::array<std::uint8_t, N> take(const Bytes& p, std::size_t at) {
    std::array<std::uint8_t, N> out{};
    std::copy_n(p.begin() + static_cast<std::ptrdiff_t>(at), N, out.begin());
    return out;
}

// Both bytes are compared in the order received. An unlisted pair stays readable in the text
// instead of being lost.
std::string card_type(std::uint8_t atqa0, std::uint8_t atqa1, const std::string& atqa_hex) {
    if (atqa0 == 0x04 && atqa1 == 0x00) return "S50";
    if (atqa0 == 0x44 && atqa1 == 0x00) return "Ultralight";
    return "未知 (" + atqa_hex + ")";
}

}  // namespace

// The lengths a complete answer may have, status byte included; an empty span marks a code that is
// not handled. The arrays are static because the span only points at them and must outlive the
// call.
std::span<const std::size_t> expected_lengths(std::uint8_t code) {
    static constexpr std::array<std::size_t, 1> status_alone{1};
    static constexpr std::array<std::size_t, 1> status_and_value{2};
    // One status byte and two 16-bit numbers, the ramp time and the startup delay.
    static constexpr std::array<std::size_t, 1> status_and_timing{5};
    static constexpr std::array<std::size_t, 1> card{payload::block_data};
    // A block reading is a card answer with the block's 16 bytes after it.
    static constexpr std::array<std::size_t, 1> card_and_block{payload::block_data + 16};
    switch (code) {
        case answer_code(command::read_card_number):
        case answer_code(command::write_block): return card;
        case answer_code(command::read_block): return card_and_block;
        case answer_code(command::load_keys):
        case answer_code(command::set_address):
        case answer_code(command::set_auto_mode):
        case answer_code(command::set_reset_time): return status_alone;
        case answer_code(command::set_antenna_gain):
        case answer_code(command::set_initial_duty):
        case answer_code(command::set_motor_direction): return status_and_value;
        case answer_code(command::read_configuration): return configuration_lengths;
        case answer_code(command::set_startup_timing): return status_and_timing;
        default: return {};
    }
}

bool is_card_answer(std::uint8_t code) {
    return code == answer_code(command::read_card_number) || code == answer_code(command::read_block) ||
           code == answer_code(command::write_block);
}

// Returns an empty text when the values are acceptable. The payload must have its full length,
// since value bytes are read without a further check.
std::string_view range_error(std::uint8_t code, const Bytes& p) {
    const bool ok = p[payload::status] == status_ok;
    switch (code) {
        case answer_code(command::set_motor_direction):
            // Checked whatever the status says; the other cases ignore the value of a failed
            // answer.
            return p[payload::value] <= max_motor_direction ? "" : "电机上电方向响应超出范围";
        case answer_code(command::set_antenna_gain):
            return !ok || p[payload::value] <= max_antenna_gain ? "" : "增益响应档位超出范围";
        case answer_code(command::set_startup_timing):
            // The ramp time comes first and the startup delay two bytes later; both must be in
            // range.
            return !ok || (is_ramp_time(read_u16_le(p, payload::value)) && is_startup_delay(read_u16_le(p, payload::value + 2)))
                       ? ""
                       : "启动时序响应超出范围";
        case answer_code(command::set_initial_duty):
            return !ok || p[payload::value] <= max_duty_percent ? "" : "初始占空比响应超出范围";
        default:
            return "";
    }
}

DeviceConfiguration decode_configuration(const Bytes& p) {
    // Tells whether a field lies wholly within the payload: with 32 bytes the product mode at 31
    // is there, the initial duty at 32 is not.
    const auto holds = [&](std::size_t at, std::size_t width) { return p.size() >= at + width; };
    DeviceConfiguration c;
    c.moduleId = p[field::module_id];
    c.baudRate = read_u32_le(p, field::baud_rate);
    c.autoMode = p[field::auto_mode];
    c.autoBlock = p[field::auto_block];
    c.autoInitialValue = take<4>(p, field::auto_initial_value);
    c.keyA = take<6>(p, field::key_a);
    c.keyB = take<6>(p, field::key_b);
    c.resetMs = read_u16_le(p, field::reset_ms);
    c.antennaGain = p[field::antenna_gain];
    // Testing the later field covers both, as 29 + 2 bytes also include the ramp time at 27. A
    // 27-byte answer leaves these and the following fields unset.
    if (holds(field::startup_delay_ms, 2)) {
        c.rampMs = read_u16_le(p, field::ramp_ms);
        c.startupDelayMs = read_u16_le(p, field::startup_delay_ms);
    }
    if (holds(field::product_mode, 1)) c.productMode = p[field::product_mode];
    if (holds(field::initial_duty, 1)) c.initialDutyPercent = p[field::initial_duty];
    if (holds(field::motor_direction, 1)) c.motorDirection = p[field::motor_direction];
    return c;
}

// The module must report the address its frame came from; otherwise the caller would adopt an
// address that did not answer.
bool configuration_valid(const DeviceConfiguration& c, std::uint8_t frame_address) {
    const auto at_most = [](const std::optional<std::uint8_t>& value, std::uint8_t limit) {
        // An absent field passes, so the shorter answers of older firmware remain valid.
        return !value || *value <= limit;
    };
    // Only in voice mode do the first two bytes of the initial value have limits: a known
    // encoding, then 0 or 1. In other modes all four bytes are free.
    const bool voice = c.autoMode == static_cast<std::uint8_t>(AutoMode::voice);
    return c.moduleId == frame_address && std::ranges::find(module_baud_rates, c.baudRate) != module_baud_rates.end() &&
           c.autoMode <= max_auto_mode && (!c.rampMs || is_ramp_time(*c.rampMs)) &&
           (!c.startupDelayMs || is_startup_delay(*c.startupDelayMs)) &&
           (!voice || (is_voice_encoding(c.autoInitialValue[0]) && c.autoInitialValue[1] <= 1)) &&
           is_reset_time(c.resetMs) && c.antennaGain <= max_antenna_gain && at_most(c.productMode, max_product_mode) &&
           at_most(c.initialDutyPercent, max_duty_percent) && at_most(c.motorDirection, max_motor_direction);
}

CardRecord decode_card(std::uint8_t code, const Bytes& p) {
    // Bytes AB AF 45 E0 are read as 0xE045AFAB, giving the hex text "E045AFAB" and the decimal
    // text "3762663339"; `uidRawHex` keeps the order received.
    const std::uint32_t uid = read_u32_le(p, payload::uid);
    std::string uid_hex;
    // Takes the highest byte first, with shifts 24, 16, 8 and 0. The counter has to be signed,
    // because the loop ends when it falls to -8.
    for (int shift = 24; shift >= 0; shift -= 8) {
        uid_hex += protocol::hex_byte(static_cast<std::uint8_t>(uid >> shift));
    }
    CardRecord record;
    record.uidHex = std::move(uid_hex);
    record.uidRawHex = protocol::to_hex(std::span(p).subspan(payload::uid, 4));
    record.atqaHex = protocol::to_hex(std::span(p).subspan(payload::atqa, 2));
    record.uidDecimal = std::to_string(uid);
    record.cardType = card_type(p[payload::atqa], p[payload::atqa + 1], record.atqaHex);
    // Only a block reading carries block bytes; for the other card answers this range would lie
    // past the end of the payload.
    if (code == answer_code(command::read_block)) {
        const auto data = std::span(p).subspan(payload::block_data, 16);
        record.data = Bytes(data.begin(), data.end());
    }
    return record;
}

}  // namespace rx20::device
