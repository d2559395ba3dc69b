#include "device/answer_handler.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "device/catalogue.hpp"

namespace rx20::device {

namespace {

using protocol::Frame;

constexpr std::uint8_t status_ok = 0x00;

constexpr std::array<std::size_t, 5> configuration_lengths{27, 31, 32, 33, 34};
constexpr std::array<std::uint32_t, 9> module_baud_rates{2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

// The full payload lengths of an answer code, or an empty span for a code outside the catalogue.
std::span<const std::size_t> expected_lengths(std::uint8_t code) {
    static constexpr std::array<std::size_t, 1> one{1};
    static constexpr std::array<std::size_t, 1> two{2};
    static constexpr std::array<std::size_t, 1> five{5};
    static constexpr std::array<std::size_t, 1> seven{7};
    static constexpr std::array<std::size_t, 1> twenty_three{23};
    switch (code) {
        case answer_code(command::read_card_number):
        case answer_code(command::write_block): return seven;
        case answer_code(command::read_block): return twenty_three;
        case answer_code(command::load_keys):
        case answer_code(command::set_address):
        case answer_code(command::set_auto_mode):
        case answer_code(command::set_reset_time): return one;
        case answer_code(command::set_antenna_gain):
        case answer_code(command::set_initial_duty):
        case answer_code(command::set_motor_direction): return two;
        case answer_code(command::read_configuration): return configuration_lengths;
        case answer_code(command::set_startup_timing): return five;
        default: return {};
    }
}

bool is_card_answer(std::uint8_t code) {
    return code == answer_code(command::read_card_number) || code == answer_code(command::read_block) ||
           code == answer_code(command::write_block);
}

// The range error of a full-length answer, or empty when its values are in range.
std::string_view range_error(std::uint8_t code, const Bytes& p) {
    const bool ok = p[0] == status_ok;
    switch (code) {
        case answer_code(command::set_motor_direction):
            return p[1] <= max_motor_direction ? "" : "电机上电方向响应超出范围";
        case answer_code(command::set_antenna_gain):
            return !ok || p[1] <= max_antenna_gain ? "" : "增益响应档位超出范围";
        case answer_code(command::set_startup_timing):
            return !ok || (is_ramp_time(read_u16_le(p, 1)) && is_startup_delay(read_u16_le(p, 3)))
                       ? ""
                       : "启动时序响应超出范围";
        case answer_code(command::set_initial_duty):
            return !ok || p[1] <= max_duty_percent ? "" : "初始占空比响应超出范围";
        default:
            return "";
    }
}

template <std::size_t N>
std::array<std::uint8_t, N> take(const Bytes& p, std::size_t at) {
    std::array<std::uint8_t, N> out{};
    std::copy_n(p.begin() + static_cast<std::ptrdiff_t>(at), N, out.begin());
    return out;
}

DeviceConfiguration decode_configuration(const Bytes& p) {
    DeviceConfiguration c;
    c.moduleId = p[1];
    c.baudRate = static_cast<std::uint32_t>(p[2]) | (static_cast<std::uint32_t>(p[3]) << 8) |
                 (static_cast<std::uint32_t>(p[4]) << 16) | (static_cast<std::uint32_t>(p[5]) << 24);
    c.autoMode = p[6];
    c.autoBlock = p[7];
    c.autoInitialValue = take<4>(p, 8);
    c.keyA = take<6>(p, 12);
    c.keyB = take<6>(p, 18);
    c.resetMs = read_u16_le(p, 24);
    c.antennaGain = p[26];
    if (p.size() >= 31) {
        c.rampMs = read_u16_le(p, 27);
        c.startupDelayMs = read_u16_le(p, 29);
    }
    if (p.size() >= 32) c.productMode = p[31];
    if (p.size() >= 33) c.initialDutyPercent = p[32];
    if (p.size() >= 34) c.motorDirection = p[33];
    return c;
}

bool configuration_valid(const DeviceConfiguration& c, std::uint8_t frame_address) {
    const auto at_most = [](const std::optional<std::uint8_t>& value, std::uint8_t limit) {
        return !value || *value <= limit;
    };
    const bool voice = c.autoMode == static_cast<std::uint8_t>(AutoMode::voice);
    return c.moduleId == frame_address && std::ranges::find(module_baud_rates, c.baudRate) != module_baud_rates.end() &&
           c.autoMode <= max_auto_mode && (!c.rampMs || is_ramp_time(*c.rampMs)) &&
           (!c.startupDelayMs || is_startup_delay(*c.startupDelayMs)) &&
           (!voice || (is_voice_encoding(c.autoInitialValue[0]) && c.autoInitialValue[1] <= 1)) &&
           is_reset_time(c.resetMs) && c.antennaGain <= max_antenna_gain && at_most(c.productMode, max_product_mode) &&
           at_most(c.initialDutyPercent, max_duty_percent) && at_most(c.motorDirection, max_motor_direction);
}

std::optional<std::uint8_t> record_block(const Frame& frame, const CommandRequest* request, const DeviceState& state) {
    if (request != nullptr && (request->command == command::read_block || request->command == command::write_block) &&
        !request->parameters.empty()) {
        return request->parameters[0];
    }
    if (frame.command == answer_code(command::read_block) &&
        state.autoMode == static_cast<std::uint8_t>(AutoMode::block)) {
        return state.autoBlock;
    }
    return std::nullopt;
}

std::string card_type(std::uint8_t atqa0, std::uint8_t atqa1, const std::string& atqa_hex) {
    if (atqa0 == 0x04 && atqa1 == 0x00) return "S50";
    if (atqa0 == 0x44 && atqa1 == 0x00) return "Ultralight";
    return "未知 (" + atqa_hex + ")";
}

CardRecord build_card_record(const Frame& frame, std::optional<std::uint8_t> block) {
    const Bytes& p = frame.payload;
    const std::uint32_t uid = static_cast<std::uint32_t>(p[3]) | (static_cast<std::uint32_t>(p[4]) << 8) |
                              (static_cast<std::uint32_t>(p[5]) << 16) | (static_cast<std::uint32_t>(p[6]) << 24);
    std::string uid_hex;
    for (int shift = 24; shift >= 0; shift -= 8) {
        uid_hex += protocol::hex_byte(static_cast<std::uint8_t>(uid >> shift));
    }
    CardRecord record;
    record.uidHex = std::move(uid_hex);
    record.uidRawHex = protocol::to_hex(std::span(p).subspan(3, 4));
    record.atqaHex = protocol::to_hex(std::span(p).subspan(1, 2));
    record.uidDecimal = std::to_string(uid);
    record.cardType = card_type(p[1], p[2], record.atqaHex);
    if (frame.command == answer_code(command::read_block)) {
        record.data = Bytes(p.begin() + 7, p.begin() + 23);
    }
    record.block = block;
    record.timestamp = now_unix_ms();
    return record;
}

std::string logged_hex(const Frame& frame, std::optional<std::uint8_t> block) {
    if (frame.command == answer_code(command::read_configuration)) {
        return std::string(hidden_configuration_marker);
    }
    if (frame.command == answer_code(command::read_block) &&
        !(frame.payload[0] == status_ok && block && !is_sector_trailer(*block))) {
        return std::string(hidden_block_marker);
    }
    const auto raw = protocol::build_frame(frame);
    return raw ? protocol::to_hex(*raw) : std::string();
}

std::string_view message_prefix(std::uint8_t code, const CommandRequest* request) {
    if (request != nullptr) return "";
    if (code == answer_code(command::read_card_number) || code == answer_code(command::read_block)) {
        return report_prefix;
    }
    return unmatched_prefix;
}

void log_rejection(DeviceState& state, std::uint8_t code, std::string_view message) {
    push_log(state, Direction::system, code, "", message, Level::error);
}

}  // namespace

std::string answer_status_text(std::uint8_t status) {
    switch (status) {
        case 0x00: return "成功";
        case 0xFF: return "未检测到卡片";
        case 0xFE: return "读写或参数错误，请检查卡片位置、通信与参数";
        case 0xFD: return "密钥或访问权限错误，Key A / Key B 认证失败或卡片拒绝写入";
        case 0xFC: return "设备返回余额状态 0xFC（范围外）";
        default: return "未知设备状态 0x" + protocol::hex_byte(status);
    }
}

std::optional<CommandResult> handle_frame(StateMutex& mutex, protocol::DecodedItem item, const CommandRequest* request) {
    auto locked = mutex.lock();
    if (!locked) {
        return std::nullopt;
    }
    DeviceState& state = **locked;

    if (const auto* error = std::get_if<protocol::DecodeError>(&item)) {
        push_log(state, Direction::system, std::nullopt, "", "丢弃损坏帧：" + error->text, Level::error);
        return std::nullopt;
    }
    Frame& frame = std::get<Frame>(item);
    const std::uint8_t code = frame.command;
    const auto lengths = expected_lengths(code);
    if (lengths.empty()) {
        push_log(state, Direction::system, std::nullopt, "", "已忽略范围外应答，未记录其负载", Level::warning);
        return std::nullopt;
    }
    if (request == nullptr && frame.address != state.connection.address) {
        push_log(state, Direction::system, code, "", "忽略其他地址的应答：" + protocol::hex_byte(frame.address),
                 Level::warning);
        return std::nullopt;
    }
    state.stats.rx += 1;

    const Bytes& payload = frame.payload;
    if (payload.empty()) {
        log_rejection(state, code, "应答缺少状态字节");
        return std::nullopt;
    }
    const std::uint8_t status = payload[0];
    const bool full_length = std::ranges::find(lengths, payload.size()) != lengths.end();
    const bool status_alone = payload.size() == 1 && status != status_ok &&
                              code != answer_code(command::set_motor_direction);
    if (!full_length && !status_alone) {
        log_rejection(state, code, "应答负载长度不符合手册");
        return std::nullopt;
    }

    const auto block = record_block(frame, request, state);
    std::optional<CardRecord> card;
    if (full_length) {
        if (const auto error = range_error(code, payload); !error.empty()) {
            log_rejection(state, code, error);
            return std::nullopt;
        }
        if (status == status_ok && code == answer_code(command::read_configuration)) {
            const DeviceConfiguration configuration = decode_configuration(payload);
            if (!configuration_valid(configuration, frame.address)) {
                log_rejection(state, code, "模块配置字段无效");
                return std::nullopt;
            }
            state.connection.address = configuration.moduleId;
            state.autoMode = configuration.autoMode;
            state.autoBlock = configuration.autoBlock;
            state.configuration = configuration;
        } else if (status == status_ok && is_card_answer(code)) {
            card = build_card_record(frame, block);
            state.lastCard = clone_card_record(*card);
        }
    }

    std::string status_text = answer_status_text(status);
    std::string message(message_prefix(code, request));
    message.append(command_name(code)).append("：").append(status_text);
    push_log(state, Direction::rx, code, logged_hex(frame, block), message,
             status == status_ok ? Level::success : Level::warning);

    return CommandResult{
        .command = static_cast<std::uint8_t>(code & ~answer_bit),
        .status = status,
        .data = std::move(frame.payload),
        .message = std::move(status_text),
        .card = std::move(card),
    };
}

}  // namespace rx20::device
