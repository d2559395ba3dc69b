/*
 * Checks each decoded item against the state and the pending request, then updates the state, logs
 * it and builds the result. `handle_frame` runs from first check to last log entry under one lock,
 * and each check relies on those before it: the payload must be non-empty before its status is
 * read, and of full length before its fields are. An item that fails a check is logged and gives
 * no result. Frames that could show keys are logged as a marker text instead of their bytes.
 */
#include "device/answer_handler.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "device/answer_payload.hpp"
#include "device/catalogue.hpp"

namespace rx20::device {

namespace {

using protocol::Frame;

// An answer does not name its block, so the number comes from the request, or for an unrequested
// block reading from the automatic mode's settings. Without either it is unknown.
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

std::string logged_hex(const Frame& frame, std::optional<std::uint8_t> block) {
    if (frame.command == answer_code(command::read_configuration)) {
        return std::string(hidden_configuration_marker);
    }
    // Bytes are shown only for a successful reading of a known block that is not a sector trailer;
    // an unknown block counts as one that may hold keys. Reading the status here relies on
    // `handle_frame` having rejected empty payloads.
    if (frame.command == answer_code(command::read_block) &&
        !(frame.payload[payload::status] == status_ok && block && !is_sector_trailer(*block))) {
        return std::string(hidden_block_marker);
    }
    const auto raw = protocol::build_frame(frame);
    // A frame that cannot be encoded again is logged with empty hex text; the entry itself is
    // still written.
    return raw ? protocol::to_hex(*raw) : std::string();
}

std::string_view message_prefix(std::uint8_t code, const CommandRequest* request) {
    // A matched answer needs no prefix. Unrequested card and block readings are marked as reports,
    // other unrequested answers as unmatched.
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
    // Without the lock there is no state to log to, so the item is dropped without an entry.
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
    // An empty list means the code is not one handled here; its payload is kept out of the log.
    const auto lengths = expected_lengths(code);
    if (lengths.empty()) {
        push_log(state, Direction::system, std::nullopt, "", "已忽略范围外应答，未记录其负载", Level::warning);
        return std::nullopt;
    }
    // Only unrequested frames are held to the known address. An answer to a request may come from
    // another one, which a configuration answer can then make the connection's address.
    if (request == nullptr && frame.address != state.connection.address) {
        push_log(state, Direction::system, code, "", "忽略其他地址的应答：" + protocol::hex_byte(frame.address),
                 Level::warning);
        return std::nullopt;
    }
    // Counted before the payload checks, so answers rejected below are included, while damaged,
    // unknown and foreign frames are not.
    state.stats.rx += 1;

    const Bytes& payload = frame.payload;
    if (payload.empty()) {
        log_rejection(state, code, "应答缺少状态字节");
        return std::nullopt;
    }
    const std::uint8_t status = payload[payload::status];
    const bool full_length = std::ranges::find(lengths, payload.size()) != lengths.end();
    // A failed command may answer with its status byte alone: a block reading of just FF passes,
    // but just 00 is rejected because success must bring the data. Motor direction is excepted and
    // needs its value byte even on failure.
    const bool status_alone = payload.size() == 1 && status != status_ok &&
                              code != answer_code(command::set_motor_direction);
    if (!full_length && !status_alone) {
        log_rejection(state, code, "应答负载长度不符合手册");
        return std::nullopt;
    }

    const auto block = record_block(frame, request, state);
    std::optional<CardRecord> card;
    // A lone failure status has no fields to check or decode, so it goes straight to the log.
    if (full_length) {
        if (const auto error = range_error(code, payload); !error.empty()) {
            log_rejection(state, code, error);
            return std::nullopt;
        }
        if (status == status_ok && code == answer_code(command::read_configuration)) {
            const DeviceConfiguration configuration = decode_configuration(payload);
            // Checked before the state is changed, so an invalid configuration leaves the address
            // and automatic mode as they were.
            if (!configuration_valid(configuration, frame.address)) {
                log_rejection(state, code, "模块配置字段无效");
                return std::nullopt;
            }
            state.connection.address = configuration.moduleId;
            state.autoMode = configuration.autoMode;
            state.autoBlock = configuration.autoBlock;
            state.configuration = configuration;
        } else if (status == status_ok && is_card_answer(code)) {
            card = decode_card(code, payload);
            card->block = block;
            card->timestamp = now_unix_ms();
            // The state keeps its own clone because the record itself is moved into the result
            // below.
            state.lastCard = clone_card_record(*card);
        }
    }

    std::string status_text = answer_status_text(status);
    std::string message(message_prefix(code, request));
    message.append(command_name(code)).append("：").append(status_text);
    // Must come before the result is built: `logged_hex` still needs the payload, which is moved
    // out of the frame there.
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
