/*
 * Checks which command codes and parameter bytes validate_request accepts, and what the catalogue
 * reports for names, answer codes and read commands. Small builders assemble parameter bytes,
 * refusal reduces a validation result to an optional error code, and a table of cases compares
 * that code with the expected one. A second test damages valid requests byte by byte, and the last
 * two check message texts and lookups. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "device/catalogue.hpp"

namespace rx20::device {
namespace {

// Takes head by value, so the suffix is appended to the function's own copy and the caller's bytes
// stay as they were.
Bytes with_suffix(Bytes head, std::span<const std::uint8_t> suffix) {
    head.insert(head.end(), suffix.begin(), suffix.end());
    return head;
}

Bytes load_keys() { return with_suffix(Bytes(12, 0xFF), confirmation_suffix::load_keys); }
Bytes set_address(std::uint8_t address) { return with_suffix({address}, confirmation_suffix::set_address); }
// The accepted cases pair each mode with a check byte of 0x0A + mode: 0 with 0x0A, 1 with 0x0B, 2
// with 0x0C, 3 with 0x0D. The builder does not compute it, so a case can pass a wrong one. The two
// zero bytes bring the part before the suffix to seven bytes.
Bytes set_auto_mode(std::uint8_t mode, std::uint8_t check, std::uint8_t block, std::uint8_t v0, std::uint8_t v1) {
    return with_suffix({mode, check, block, v0, v1, 0x00, 0x00}, confirmation_suffix::set_auto_mode);
}
// Low byte first: 3000 is 0x0BB8 and becomes B8 0B. The cast of a drops the high byte, which the
// shift then supplies.
Bytes u16(std::uint16_t a) { return {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8)}; }
Bytes u16_pair(std::uint16_t a, std::uint16_t b) {
    Bytes out = u16(a);
    const Bytes tail = u16(b);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}
// The block number followed by data_bytes filler bytes, so 17 bytes by default. Passing another
// count, such as 15, gives a request of the wrong length.
Bytes block_write(std::uint8_t block, std::size_t data_bytes = 16) {
    Bytes out{block};
    out.resize(1 + data_bytes, 0xAA);
    return out;
}

// The code of the refusal, or none when the request is valid.
std::optional<std::string> refusal(std::uint8_t command, Bytes parameters, bool confirmed = false) {
    // The parameters are moved into the request, since this function already owns its copy.
    const auto result = validate_request(CommandRequest{command, std::move(parameters), confirmed});
    if (result) return std::nullopt;
    return result.error().code;
}

// Limits are tested on both sides, for example reset time 99 and 100, then 3000 and 3001. Where a
// request breaks two rules, the expected code fixes which rule is checked first: block 3 with 15
// data bytes and no confirmation must give invalid_parameters, not confirmation_required.
TEST(ValidateRequest, RulesInOrder) {
    struct Case {
        const char* name;
        std::uint8_t command;
        Bytes parameters;
        bool confirmed;
        std::optional<std::string> code;
    };
    // Left empty, which is what refusal returns for a valid request.
    const std::optional<std::string> ok;
    const std::string bad = "invalid_parameters";
    const std::string excluded = "excluded_operation";
    const Case cases[] = {
        {"read card number", 0x10, {}, false, ok},
        {"read card number with a parameter", 0x10, {0x00}, false, bad},
        {"read block 200", 0x11, {200}, false, ok},
        {"read block without a block", 0x11, {}, false, bad},
        {"write block 0", 0x12, block_write(0), false, bad},
        {"write block 64", 0x12, block_write(64), false, bad},
        {"write block 4", 0x12, block_write(4), false, ok},
        {"write trailer 3 unconfirmed", 0x12, block_write(3), false, "confirmation_required"},
        {"write trailer 3 confirmed", 0x12, block_write(3), true, ok},
        {"write trailer 63 unconfirmed", 0x12, block_write(63), false, "confirmation_required"},
        {"count goes before the trailer rule", 0x12, block_write(3, 15), false, bad},
        {"load keys", 0x2B, load_keys(), false, ok},
        {"set address 255", 0x2D, set_address(0xFF), false, ok},
        {"set address without suffix", 0x2D, {0x01, 0x00, 0x00, 0x00}, false, bad},
        {"auto mode 2", 0x2E, set_auto_mode(2, 0x0C, 4, 0, 0), false, ok},
        {"auto mode wrong check byte", 0x2E, set_auto_mode(2, 0x0B, 4, 0, 0), false, bad},
        {"auto mode 4", 0x2E, set_auto_mode(4, 0x0E, 4, 0, 0), false, bad},
        {"voice mode encoding 2", 0x2E, set_auto_mode(3, 0x0D, 4, 2, 0), false, bad},
        {"voice mode encoding 6", 0x2E, set_auto_mode(3, 0x0D, 4, 6, 0), false, bad},
        {"voice mode encoding 5 wait 1", 0x2E, set_auto_mode(3, 0x0D, 4, 5, 1), false, ok},
        {"voice mode wait 2", 0x2E, set_auto_mode(3, 0x0D, 4, 5, 2), false, bad},
        {"other modes leave bytes 3 and 4 free", 0x2E, set_auto_mode(0, 0x0A, 4, 9, 9), false, ok},
        {"reset time 0", 0x2F, u16(0), false, ok},
        {"reset time 99", 0x2F, u16(99), false, bad},
        {"reset time 100", 0x2F, u16(100), false, ok},
        {"reset time 3000", 0x2F, u16(3000), false, ok},
        {"reset time 3001", 0x2F, u16(3001), false, bad},
        {"gain 7", 0x30, {7}, false, ok},
        {"gain 8", 0x30, {8}, false, bad},
        {"read configuration", 0x31, {}, false, ok},
        {"ramp 199", 0x32, u16_pair(199, 200), false, bad},
        {"ramp 200 delay 200", 0x32, u16_pair(200, 200), false, ok},
        {"ramp 10000 delay 5000", 0x32, u16_pair(10000, 5000), false, ok},
        {"ramp 10001", 0x32, u16_pair(10001, 200), false, bad},
        {"delay 5001", 0x32, u16_pair(200, 5001), false, bad},
        {"duty 100", 0x33, {100}, false, ok},
        {"duty 101", 0x33, {101}, false, bad},
        {"direction 1", 0x34, {1}, false, ok},
        {"direction 2", 0x34, {2}, false, bad},
        {"code 0x00", 0x00, {}, false, excluded},
        {"code 0x13", 0x13, {}, false, excluded},
        {"code 0x35", 0x35, {}, false, excluded},
        {"answer code 0x90", 0x90, {}, false, excluded},
    };
    for (const Case& c : cases) {
        // The case name is printed on a mismatch, because the codes alone would not tell which row
        // failed.
        EXPECT_EQ(refusal(c.command, c.parameters, c.confirmed), c.code) << c.name;
    }
}

// Flips one bit in each suffix byte in turn and expects a refusal, so a check that compares only
// part of the suffix fails here.
TEST(ValidateRequest, EveryChangedSuffixByteIsRefused) {
    const Bytes requests[] = {load_keys(), set_address(1), set_auto_mode(1, 0x0B, 0, 0, 0)};
    const std::uint8_t commands[] = {0x2B, 0x2D, 0x2E};
    // Suffix lengths in the order of requests. They are written out here rather than taken from
    // confirmation_suffix, so a change of length there does not silently change which bytes are
    // tested.
    const std::size_t lengths[] = {6, 3, 3};
    for (std::size_t r = 0; r < 3; ++r) {
        // The unchanged request must pass first; otherwise a refusal below could come from
        // something other than the flipped bit.
        ASSERT_EQ(refusal(commands[r], requests[r]), std::nullopt);
        // Starts at the first suffix byte. For set_address the request has 1 + 3 bytes, so i runs
        // from 1 to 3 and the address itself is left alone.
        for (std::size_t i = requests[r].size() - lengths[r]; i < requests[r].size(); ++i) {
            Bytes changed = requests[r];
            changed[i] ^= 0x01;
            EXPECT_EQ(refusal(commands[r], changed), "invalid_parameters") << int(commands[r]) << " byte " << i;
        }
    }
}

TEST(ValidateRequest, MessagesComeFromTheErrorTable) {
    const auto excluded = validate_request(CommandRequest{0x13, {}, false});
    EXPECT_EQ(excluded.error().message, "该命令不在支持范围内");
    const auto invalid = validate_request(CommandRequest{0x30, {9}, false});
    EXPECT_EQ(invalid.error().message, "命令参数长度或确认字节不符合手册");
    const auto trailer = validate_request(CommandRequest{0x12, block_write(7), false});
    EXPECT_EQ(trailer.error().message, "扇区尾块包含密钥和访问控制位，必须明确确认后写入");
}

TEST(Catalogue, NamesAndCodes) {
    EXPECT_EQ(command_name(0x10), "读卡号");
    // Answer codes carry the command code with the top bit set, so 0x90 names the same command as
    // 0x10, and 0xB4 the same as 0x34.
    EXPECT_EQ(command_name(0x90), "读卡号");
    EXPECT_EQ(command_name(0xB4), "设置电机上电方向");
    EXPECT_EQ(command_name(0x13), "未知命令");
    EXPECT_EQ(answer_code(0x31), 0xB1);
    for (const std::uint8_t code : {std::uint8_t{0x10}, std::uint8_t{0x11}, std::uint8_t{0x31}}) EXPECT_TRUE(is_read_command(code)) << int(code);
    // The loop above shows that these three are read commands; the count over the whole catalogue
    // shows that no other entry is.
    EXPECT_EQ(std::ranges::count_if(catalogue, [](const CommandSpec& s) { return is_read_command(s.code); }), 3);
}

}  // namespace
}  // namespace rx20::device
