/*
 * Tests how a decoded frame, or a decoding error, becomes a command result, a log entry and
 * changes to the shared device state. The fixture's handle builds a Frame and passes it to
 * handle_frame together with the request it answers, or null for a report or an unmatched answer.
 * Tests then check the returned result against the last log entry, the counters and the stored
 * card or configuration. Payloads come from small builders whose single bytes are altered to reach
 * one rule at a time.
 */
#include <gtest/gtest.h>

#include "device/answer_handler.hpp"
#include "device/catalogue.hpp"

namespace rx20::device {
namespace {

using protocol::DecodeError;
using protocol::Frame;

// In the order the bytes arrive; the displayed UID reverses them.
const Bytes uid{0xE0, 0x45, 0xAF, 0xAB};

// Status, two ATQA bytes and the four UID bytes make 7 bytes. A block read appends its 16 data
// bytes as the tail, giving 23.
Bytes card_payload(std::uint8_t status, std::uint8_t atqa0, std::uint8_t atqa1, Bytes tail = {}) {
    Bytes p{status, atqa0, atqa1};
    p.insert(p.end(), uid.begin(), uid.end());
    p.insert(p.end(), tail.begin(), tail.end());
    return p;
}

Bytes block_data() {
    Bytes data(16);
    for (std::size_t i = 0; i < 16; ++i) data[i] = static_cast<std::uint8_t>(i);
    return data;
}

// A valid settings answer of `length` bytes from module 0x01.
Bytes settings_payload(std::size_t length) {
    // Offsets used by the tests below: status 0, module id 1, baud rate 2 to 5 with the low byte
    // first, auto mode 6, auto block 7, initial value 8 to 11. The keys follow at 12 and 18, the
    // reset time at 24 and the gain at 26.
    Bytes p{0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x04, 1, 2, 3, 4};  // 115200 = 0x0001C200
    for (int i = 0; i < 6; ++i) p.push_back(0xA0);
    for (int i = 0; i < 6; ++i) p.push_back(0xB0);
    p.insert(p.end(), {0xF4, 0x01, 0x05});  // resetMs 500, gain 5
    const Bytes optional{0xE8, 0x03, 0xF4, 0x01, 0x01, 0x32, 0x01};  // ramp 1000, delay 500, product 1, duty 50, dir 1
    // The first 27 bytes are always present, and length decides how many optional ones follow. It
    // must lie between 27 and 34, or the range would leave the array.
    p.insert(p.end(), optional.begin(), optional.begin() + static_cast<std::ptrdiff_t>(length - 27));
    return p;
}

Bytes resized(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The tests run on one thread, so reading the state after its guard has gone is safe here.
class AnswerHandler : public ::testing::Test {
protected:
    // The default address 0x00 matches the address of a fresh state, so tests pass another one
    // only when the address matters.
    std::optional<CommandResult> handle(std::uint8_t command, Bytes payload, const CommandRequest* request = nullptr,
                                        std::uint8_t address = 0x00) {
        return handle_frame(mutex, Frame{address, command, std::move(payload)}, request);
    }
    DeviceState& state() { return **guard(); }
    std::expected<StateGuard, CommandError> guard() { return lock_state(mutex); }
    // Needs at least one entry. Read the reference before handling another frame, which may change
    // the log.
    const LogEntry& last_log() {
        auto locked = lock_state(mutex).value();
        return locked->logs.entries().back();
    }
    std::size_t log_count() { return lock_state(mutex).value()->logs.entries().size(); }
    std::uint64_t rx() { return lock_state(mutex).value()->stats.rx; }

    StateMutex mutex;
};

TEST_F(AnswerHandler, CardTypesFromAtqa) {
    struct Case {
        std::uint8_t atqa0, atqa1;
        const char* type;
    };
    // The type follows from the ATQA bytes, and an unknown pair is still accepted, with its bytes
    // shown in the text.
    for (const Case c : {Case{0x04, 0x00, "S50"}, Case{0x44, 0x00, "Ultralight"}, Case{0x08, 0x00, "未知 (08 00)"}}) {
        const CommandRequest request{0x10, {}, false};
        const auto result = handle(0x90, card_payload(0x00, c.atqa0, c.atqa1), &request);
        ASSERT_TRUE(result && result->card) << c.type;
        EXPECT_EQ(result->card->cardType, c.type);
    }
}

TEST_F(AnswerHandler, CardAnswerToTheRequest) {
    const CommandRequest request{0x10, {}, false};
    const auto result = handle(0x90, card_payload(0x00, 0x04, 0x00), &request);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->command, 0x10);
    EXPECT_EQ(result->status, 0x00);
    EXPECT_EQ(result->message, "成功");
    EXPECT_EQ(result->data, card_payload(0x00, 0x04, 0x00));
    const CardRecord& card = *result->card;
    // The UID bytes reversed. The decimal form below is the same number: 0xABAF45E0 is 2880390624.
    EXPECT_EQ(card.uidHex, "ABAF45E0");
    EXPECT_EQ(card.uidRawHex, "E0 45 AF AB");
    EXPECT_EQ(card.atqaHex, "04 00");
    EXPECT_EQ(card.uidDecimal, "2880390624");
    EXPECT_FALSE(card.data || card.block);
    EXPECT_GT(card.timestamp, 0u);
    // The card is stored in the state as well as returned.
    EXPECT_EQ(state().lastCard, card);

    const LogEntry& log = last_log();
    EXPECT_EQ(log.direction, "rx");
    EXPECT_EQ(log.level, "success");
    EXPECT_EQ(log.command, 0x90);
    EXPECT_EQ(log.message, "读卡号：成功");
    // The log shows the whole frame rebuilt from its parts. 0x0A is 10: address, command, 7
    // payload bytes and check byte. 3F is the XOR of everything between the start byte and itself.
    EXPECT_EQ(log.hex, "7F 0A 00 90 00 04 00 E0 45 AF AB 3F");
    EXPECT_EQ(rx(), 1u);
}

TEST_F(AnswerHandler, BlockAnswersAndReportsHideKeysAndTrailers) {
    struct Case {
        const char* name;
        std::optional<std::uint8_t> auto_mode;
        std::optional<std::uint8_t> auto_block;
        // Empty means that no request is passed, so the frame counts as a report.
        std::optional<std::uint8_t> request_block;
        std::optional<std::uint8_t> block;
        bool hidden;
        const char* message;
    };
    // A request decides the block, even against the auto block: 3 wins over 8. Without one, auto
    // block counts in mode 2 but not in mode 0. When the block stays unknown, the log hides the
    // frame, because it could hold a trailer with keys.
    const Case cases[] = {
        {"report in auto block mode", 2, 4, std::nullopt, 4, false, "主动上报 · 读块数据：成功"},
        {"report of a trailer", 2, 7, std::nullopt, 7, true, "主动上报 · 读块数据：成功"},
        {"report in card-number mode", 0, 4, std::nullopt, std::nullopt, true, "主动上报 · 读块数据：成功"},
        {"report with no known block", 2, std::nullopt, std::nullopt, std::nullopt, true, "主动上报 · 读块数据：成功"},
        {"answer for trailer 3", 2, 8, 3, 3, true, "读块数据：成功"},
        {"answer for block 8", std::nullopt, std::nullopt, 8, 8, false, "读块数据：成功"},
    };
    for (const Case& c : cases) {
        {
            // The inner scope releases the guard before handle needs the same lock.
            auto locked = lock_state(mutex).value();
            locked->autoMode = c.auto_mode;
            locked->autoBlock = c.auto_block;
        }
        const CommandRequest request{0x11, {c.request_block.value_or(0)}, false};
        const auto result = handle(0x91, card_payload(0x00, 0x04, 0x00, block_data()),
                                   c.request_block ? &request : nullptr);
        ASSERT_TRUE(result && result->card) << c.name;
        EXPECT_EQ(result->card->block, c.block) << c.name;
        // Hiding affects the log text only; the result still carries the data.
        EXPECT_EQ(result->card->data, block_data()) << c.name;
        const LogEntry& log = last_log();
        EXPECT_EQ(log.message, c.message) << c.name;
        EXPECT_EQ(log.hex == hidden_block_marker, c.hidden) << c.name << ": " << log.hex;
        if (!c.hidden) {
            // 0x1A is 26: address, command, 23 payload bytes and check byte.
            EXPECT_TRUE(log.hex.starts_with("7F 1A 00 91 00 04 00 E0")) << c.name;
        }
    }
}

TEST_F(AnswerHandler, FailedBlockReadIsHiddenEvenForADataBlock) {
    const CommandRequest request{0x11, {8}, false};
    const auto result = handle(0x91, {0xFF}, &request);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->card);
    // Block 8 is no trailer, so a successful read of it would be logged in full. With a failed
    // status the frame is hidden anyway.
    EXPECT_EQ(last_log().hex, hidden_block_marker);
    EXPECT_EQ(last_log().level, "warning");
}

TEST_F(AnswerHandler, WriteAnswerCarriesTheBlockWithoutData) {
    // The block number followed by 16 zero data bytes, the full parameter length of a write.
    Bytes params{5};
    params.resize(17);
    const CommandRequest request{0x12, params, false};
    const auto result = handle(0x92, card_payload(0x00, 0x04, 0x00), &request);
    ASSERT_TRUE(result && result->card);
    EXPECT_EQ(result->card->block, 5);
    // A write answer carries no block contents, so the record names the block but leaves its data
    // empty.
    EXPECT_FALSE(result->card->data);
}

TEST_F(AnswerHandler, StatusAloneIsAcceptedForFailures) {
    const CommandRequest request{0x2B, {}, false};
    // One status byte is enough when it reports a failure. A status of 0 alone is refused for the
    // card command in the next test.
    const auto result = handle(0xAB, {0xFF}, &request);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->status, 0xFF);
    EXPECT_EQ(result->message, "未检测到卡片");
    EXPECT_EQ(last_log().message, "装载密钥：未检测到卡片");
    EXPECT_EQ(last_log().level, "warning");
}

TEST_F(AnswerHandler, RejectionsAreLoggedWithoutResult) {
    struct Case {
        const char* name;
        std::uint8_t code;
        Bytes payload;
        const char* message;
        // Whether the frame still adds to the received counter: a malformed answer to a known
        // command does, a code outside the supported range does not.
        bool counted;
    };
    // Values sit just outside their limits: ramp 199 against a minimum of 200, duty 101 against a
    // maximum of 100. In the ramp case F4 01 is a valid delay of 500, so the ramp alone causes the
    // refusal. 0xB4 needs its direction byte even with a failed status.
    const Case cases[] = {
        {"status alone for 0xB4", 0xB4, {0xFE}, "应答负载长度不符合手册", true},
        {"status 0 alone", 0x90, {0x00}, "应答负载长度不符合手册", true},
        {"empty payload", 0xAF, {}, "应答缺少状态字节", true},
        {"gain 8", 0xB0, {0x00, 0x08}, "增益响应档位超出范围", true},
        {"direction 2 even with a failed status", 0xB4, {0xFE, 0x02}, "电机上电方向响应超出范围", true},
        {"ramp 199", 0xB2, {0x00, 199, 0, 0xF4, 0x01}, "启动时序响应超出范围", true},
        {"duty 101", 0xB3, {0x00, 101}, "初始占空比响应超出范围", true},
        {"settings of 28 bytes", 0xB1, resized(settings_payload(31), 28), "应答负载长度不符合手册", true},
        {"code 0x93", 0x93, {0x00}, "已忽略范围外应答，未记录其负载", false},
        {"code 0xAC", 0xAC, {0x00}, "已忽略范围外应答，未记录其负载", false},
    };
    for (const Case& c : cases) {
        // The counter carries on from case to case, so each one compares against its own starting
        // value.
        const std::uint64_t before = rx();
        EXPECT_FALSE(handle(c.code, c.payload).has_value()) << c.name;
        EXPECT_EQ(last_log().message, c.message) << c.name;
        EXPECT_EQ(last_log().direction, "system") << c.name;
        EXPECT_EQ(rx() - before, c.counted ? 1u : 0u) << c.name;
    }
    // A failed range check with a non-zero status is not a range error for the gain.
    EXPECT_TRUE(handle(0xB0, {0xFE, 0x08}).has_value());
}

TEST_F(AnswerHandler, AnswersFromOtherAddressesAreIgnoredWithoutARequest) {
    // The state's address is 0x00, so a frame from 0x05 that nobody asked for is logged but
    // neither counted nor returned.
    EXPECT_FALSE(handle(0xAD, {0x00}, nullptr, 0x05).has_value());
    EXPECT_EQ(last_log().message, "忽略其他地址的应答：05");
    EXPECT_EQ(last_log().command, 0xAD);
    EXPECT_EQ(last_log().level, "warning");
    EXPECT_EQ(rx(), 0u);

    // The same frame from the expected address is accepted without a request, and the log marks it
    // as unmatched.
    const auto unmatched = handle(0xAD, {0x00});
    ASSERT_TRUE(unmatched.has_value());
    EXPECT_EQ(last_log().message, "未匹配应答 · 设置地址：成功");
    EXPECT_EQ(rx(), 1u);

    // With the request the address is the worker's business, not checked here.
    const CommandRequest request{0x2D, {}, false};
    EXPECT_TRUE(handle(0xAD, {0x00}, &request, 0x09).has_value());
}

TEST_F(AnswerHandler, DecoderErrorsAreLogged) {
    // The handler takes a decoding error in place of a frame. There is no command to name then, so
    // the entry's command stays empty.
    EXPECT_FALSE(handle_frame(mutex, DecodeError{"Invalid frame length: 0x02"}, nullptr).has_value());
    EXPECT_EQ(last_log().message, "丢弃损坏帧：Invalid frame length: 0x02");
    EXPECT_EQ(last_log().level, "error");
    EXPECT_EQ(last_log().command, std::nullopt);
    EXPECT_EQ(state().stats.errors, 1u);
}

TEST_F(AnswerHandler, SettingsAnswersOfEveryLength) {
    struct Case {
        std::size_t length;
        bool timings, product, duty, direction;
    };
    // The optional fields arrive cumulatively: 31 bytes add ramp and delay together, then one byte
    // each adds product mode, duty and direction. A shorter answer leaves the later fields empty.
    for (const Case c : {Case{27, false, false, false, false}, Case{31, true, false, false, false},
                         Case{32, true, true, false, false}, Case{33, true, true, true, false},
                         Case{34, true, true, true, true}}) {
        const CommandRequest request{0x31, {}, false};
        // The frame comes from 0x01 because its address must equal the module id in the payload.
        const auto result = handle(0xB1, settings_payload(c.length), &request, 0x01);
        ASSERT_TRUE(result.has_value()) << c.length;
        const DeviceConfiguration& config = *state().configuration;
        EXPECT_EQ(config.moduleId, 0x01);
        EXPECT_EQ(config.baudRate, 115200u);
        EXPECT_EQ(config.autoMode, 1);
        EXPECT_EQ(config.autoBlock, 4);
        EXPECT_EQ(config.autoInitialValue, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
        EXPECT_EQ(config.keyA[0], 0xA0);
        EXPECT_EQ(config.keyB[5], 0xB0);
        EXPECT_EQ(config.resetMs, 500);
        EXPECT_EQ(config.antennaGain, 5);
        EXPECT_EQ(config.rampMs.has_value(), c.timings) << c.length;
        EXPECT_EQ(config.startupDelayMs, c.timings ? std::optional<std::uint16_t>(500) : std::nullopt);
        EXPECT_EQ(config.productMode.has_value(), c.product) << c.length;
        EXPECT_EQ(config.initialDutyPercent, c.duty ? std::optional<std::uint8_t>(50) : std::nullopt);
        EXPECT_EQ(config.motorDirection.has_value(), c.direction) << c.length;
        // Accepted settings also replace the connection's address and auto mode.
        EXPECT_EQ(state().connection.address, 0x01);
        EXPECT_EQ(state().autoMode, 1);
        // The payload contains both keys, so the log gets a marker in place of the bytes.
        EXPECT_EQ(last_log().hex, hidden_configuration_marker);
        EXPECT_EQ(result->data.size(), c.length);
        {
            auto locked = lock_state(mutex).value();
            // Puts the address back so that the next length has to set it again.
            locked->connection.address = 0x00;
        }
    }
    // 28 to 30 cut into the four bytes of ramp and delay, which must come whole, and 35 is one
    // byte beyond the longest form.
    for (const std::size_t bad_length : {28u, 29u, 30u, 35u}) {
        Bytes payload = settings_payload(34);
        payload.resize(bad_length, 0);
        const CommandRequest request{0x31, {}, false};
        EXPECT_FALSE(handle(0xB1, payload, &request, 0x01).has_value()) << bad_length;
        EXPECT_EQ(last_log().message, "应答负载长度不符合手册");
    }
}

TEST_F(AnswerHandler, InvalidSettingsAreNotStored) {
    struct Case {
        const char* name;
        // Offset in the payload of the byte to change.
        std::size_t at;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"module id differs from the frame address", 1, 0x02},
        {"baud rate 100", 2, 100},
        {"auto mode 4", 6, 4},
        {"reset time 99", 24, 99},
        {"gain 8", 26, 8},
        {"ramp below 200", 27, 10},
        {"product mode 2", 31, 2},
        {"duty 101", 32, 101},
        {"direction 2", 33, 2},
    };
    for (const Case& c : cases) {
        Bytes payload = settings_payload(34);
        payload[c.at] = c.value;
        // Clears the other baud bytes, so the field reads 100. Changing the first byte alone would
        // give 115300.
        if (c.at == 2) payload[3] = payload[4] = payload[5] = 0;
        // With the old high byte 01 the field would read 355 ms, not 99.
        if (c.at == 24) payload[25] = 0;
        // With the old high byte 03 the ramp would read 778, not 10.
        if (c.at == 27) payload[28] = 0;
        const CommandRequest request{0x31, {}, false};
        EXPECT_FALSE(handle(0xB1, payload, &request, 0x01).has_value()) << c.name;
        EXPECT_EQ(last_log().message, "模块配置字段无效") << c.name;
        // Nothing is stored from a refused answer, neither the valid fields nor the new address,
        // so the cases can share one state.
        EXPECT_FALSE(state().configuration) << c.name;
        EXPECT_EQ(state().connection.address, 0x00) << c.name;
    }
    // Voice mode checks the encoding and wait bytes of the initial value.
    Bytes voice = settings_payload(34);
    // Mode 3 puts a rule on the first two bytes of the initial value: 2, 2 is refused and 5, 1
    // accepted. In mode 1 the same field passed with 1, 2.
    voice[6] = 3;
    voice[8] = 2;
    const CommandRequest request{0x31, {}, false};
    EXPECT_FALSE(handle(0xB1, voice, &request, 0x01).has_value());
    voice[8] = 5;
    voice[9] = 1;
    EXPECT_TRUE(handle(0xB1, voice, &request, 0x01).has_value());
}

TEST_F(AnswerHandler, PoisonedStateDropsTheFrameSilently) {
    try {
        // The guard must be alive when the exception is thrown, since its destruction during
        // unwinding poisons the state.
        auto locked = lock_state(mutex).value();
        throw std::runtime_error("fail inside");
    } catch (const std::runtime_error&) {
    }
    // The log is part of the poisoned state, so the refusal cannot be recorded there and the
    // caller just gets no result.
    EXPECT_FALSE(handle(0x90, card_payload(0x00, 0x04, 0x00)).has_value());
    EXPECT_FALSE(lock_state(mutex).has_value());
}

TEST(AnswerStatus, Texts) {
    EXPECT_EQ(answer_status_text(0x00), "成功");
    EXPECT_EQ(answer_status_text(0xFF), "未检测到卡片");
    EXPECT_EQ(answer_status_text(0xFE), "读写或参数错误，请检查卡片位置、通信与参数");
    EXPECT_EQ(answer_status_text(0xFD), "密钥或访问权限错误，Key A / Key B 认证失败或卡片拒绝写入");
    EXPECT_EQ(answer_status_text(0xFC), "设备返回余额状态 0xFC（范围外）");
    // A status without a text of its own is shown as two hex digits, so 0x0B keeps its leading
    // zero.
    EXPECT_EQ(answer_status_text(0x0B), "未知设备状态 0x0B");
}

}  // namespace
}  // namespace rx20::device
