/*
 * Pins the exact JSON text written for snapshots, log entries, configurations, command results and
 * smaller records. Record shapes are compared with hand-written literals, so key order, number
 * form and nulls count, which a comparison of parsed values would miss. String escaping and one
 * large snapshot are instead held against nlohmann/json as a second, independent writer. Small
 * helpers collect the output of the appending writers and build UTF-8 input; the tests share no
 * mutable state.
 */
#include <gtest/gtest.h>

#include <string>

#include <random>

#include <nlohmann/json.hpp>

#include "app/json_records.hpp"
#include "app/snapshot.hpp"
#include "device/state_mutex.hpp"

namespace rx20::app {
namespace {

// The writer appends to a string its caller owns; starting from an empty one leaves exactly one
// record to compare.
std::string entry_json(const device::LogEntry& entry) {
    std::string out;
    append_log_entry(out, entry);
    return out;
}

std::string whole_configuration_json(const device::DeviceConfiguration& configuration) {
    std::string out;
    append_configuration(out, configuration);
    return out;
}

// Encodes one code point in one to four bytes: U+FFFD takes the third branch and gives EF BF BD.
// Nothing is checked here, so the caller must keep c at or below 0x10FFFF and outside the
// surrogates, or the bytes are not valid UTF-8.
void append_utf8(std::string& out, std::uint32_t c) {
    const auto put = [&](std::uint32_t byte) { out += static_cast<char>(byte); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

// nlohmann/json's compact form of the same text: the reference for the writer.
std::string reference_json(std::string_view text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonRecords, FreshSnapshotByteForByte) {
    device::StateMutex state;
    auto snapshot = take_snapshot(state);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot_json(*snapshot),
              R"({"connection":{"connected":false,"simulation":false,"port":"","baudRate":115200,"address":0,)"
              R"("profile":"current"},"logs":[],"lastCard":null,"stats":{"tx":0,"rx":0,"errors":0},)"
              R"("simulationCardPresent":true,"simulationUid":"E045AFAB","autoMode":null,"autoBlock":null,)"
              R"("configuration":null})");
}

TEST(JsonRecords, TextEscaping) {
    struct Case {
        std::string text;
        std::string json;
    };
    // The text with a NUL is built with an explicit length, since a plain literal would end at its
    // first byte.
    const Case cases[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\dir", R"("C:\\dir")"},
        {"line1\nline2", R"("line1\nline2")"},
        {"\b\t\f\r", R"("\b\t\f\r")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x1b[0m", R"("\u001b[0m")"},
        {"\x7f/</", "\"\x7f/</\""},                         // DEL and the solidus stay as they are
        {"此操作需要连接模拟设备", "\"此操作需要连接模拟设备\""},  // UTF-8 unchanged
        {"COM\xff", "\"COM\xEF\xBF\xBD\""},                  // not UTF-8: U+FFFD instead of a failure
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json_string(c.text), c.json);
    }
}

TEST(JsonRecords, LogEntryWithoutCommandOrFrame) {
    // This id is 2^64 - 1, so a detour through a signed integer or a double would change its
    // digits.
    const device::LogEntry entry{.id = 18446744073709551615u,
                                 .timestamp = 1765000000123,
                                 .direction = "system",
                                 .command = std::nullopt,
                                 .hex = "",
                                 .message = "模拟卡片已放入",
                                 .level = "info"};
    EXPECT_EQ(entry_json(entry),
              R"({"id":18446744073709551615,"timestamp":1765000000123,"direction":"system","command":null,)"
              R"("hex":"","message":"模拟卡片已放入","level":"info"})");
    device::LogEntry sent = entry;
    sent.command = 0x90;
    sent.hex = "7F 03 00 10 13";
    // 0x90 must come out as decimal 144. The commas around the fragment also pin that command and
    // hex are neighbours in this order.
    EXPECT_NE(entry_json(sent).find(R"(,"command":144,"hex":"7F 03 00 10 13",)"), std::string::npos);
}

// The base for several tests: the five optional settings are empty and the rest are filled. It is
// returned by value, so a test can fill in its own copy.
device::DeviceConfiguration old_firmware_configuration() {
    return {.moduleId = 3,
            .baudRate = 115200,
            .autoMode = 2,
            .autoBlock = 4,
            .autoInitialValue = {0, 1, 2, 255},
            .keyA = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
            .keyB = {1, 2, 3, 4, 5, 6},
            .resetMs = 3000,
            .antennaGain = 7,
            .productMode = std::nullopt,
            .rampMs = std::nullopt,
            .startupDelayMs = std::nullopt,
            .initialDutyPercent = std::nullopt,
            .motorDirection = std::nullopt};
}

TEST(JsonRecords, ConfigurationFromOldFirmwareHasNullsForTheNewerSettings) {
    EXPECT_EQ(whole_configuration_json(old_firmware_configuration()),
              R"({"moduleId":3,"baudRate":115200,"autoMode":2,"autoBlock":4,"autoInitialValue":[0,1,2,255],)"
              R"("keyA":[255,255,255,255,255,255],"keyB":[1,2,3,4,5,6],"resetMs":3000,"antennaGain":7,)"
              R"("productMode":null,"rampMs":null,"startupDelayMs":null,"initialDutyPercent":null,"motorDirection":null})");
}

TEST(JsonRecords, FullConfigurationPutsProductModeBeforeTheTimings) {
    device::DeviceConfiguration full = old_firmware_configuration();
    full.productMode = 1;
    full.rampMs = 10000;
    full.startupDelayMs = 200;
    full.initialDutyPercent = 100;
    full.motorDirection = 0;
    EXPECT_EQ(whole_configuration_json(full),
              R"({"moduleId":3,"baudRate":115200,"autoMode":2,"autoBlock":4,"autoInitialValue":[0,1,2,255],)"
              R"("keyA":[255,255,255,255,255,255],"keyB":[1,2,3,4,5,6],"resetMs":3000,"antennaGain":7,)"
              R"("productMode":1,"rampMs":10000,"startupDelayMs":200,"initialDutyPercent":100,"motorDirection":0})");
}

TEST(JsonRecords, CommandResultWithAndWithoutCard) {
    // The uid texts describe one card: E0 45 AF AB with its bytes reversed is ABAF45E0, which is
    // 2880390624 in decimal.
    device::CommandResult result{.command = 0x11,
                                 .status = 0,
                                 .data = {0, 4, 0},
                                 .message = "成功",
                                 .card = device::CardRecord{.uidHex = "ABAF45E0",
                                                            .uidRawHex = "E0 45 AF AB",
                                                            .atqaHex = "04 00",
                                                            .uidDecimal = "2880390624",
                                                            .cardType = "S50",
                                                            .data = device::Bytes{1, 2},
                                                            .block = 8,
                                                            .timestamp = 42}};
    EXPECT_EQ(command_result_json(result),
              R"({"command":17,"status":0,"data":[0,4,0],"message":"成功","card":{"uidHex":"ABAF45E0",)"
              R"("uidRawHex":"E0 45 AF AB","atqaHex":"04 00","uidDecimal":"2880390624","cardType":"S50",)"
              R"("data":[1,2],"block":8,"timestamp":42}})");
    // Empty optionals inside a card keep their keys and become null, unlike the empty data of the
    // failed result below, which becomes [].
    result.card->data.reset();
    result.card->block.reset();
    EXPECT_NE(command_result_json(result).find(R"("data":null,"block":null,)"), std::string::npos);

    const device::CommandResult failed{.command = 0x2B, .status = 0xFF, .data = {}, .message = "未检测到卡片", .card = {}};
    EXPECT_EQ(command_result_json(failed),
              R"({"command":43,"status":255,"data":[],"message":"未检测到卡片","card":null})");
}

TEST(JsonRecords, SmallRecords) {
    EXPECT_EQ(command_error_json(device::command_error(device::Failure::not_simulation)),
              R"({"code":"not_simulation","message":"此操作需要连接模拟设备"})");
    EXPECT_EQ(frame_preview_json({"7F 03 00 10 13", 5}), R"({"hex":"7F 03 00 10 13","length":5})");
    EXPECT_EQ(connection_json({true, true, "RX-20 Simulator", 115200, 255, "full"}),
              R"({"connected":true,"simulation":true,"port":"RX-20 Simulator","baudRate":115200,"address":255,)"
              R"("profile":"full"})");
    // The second port has no description, which must give null rather than an empty string or a
    // dropped key.
    EXPECT_EQ(port_list_json({{"/dev/ttyUSB0", "USB 0403:6001", "FT232R"}, {"/dev/ttyS1", "Serial", {}}}),
              R"([{"name":"/dev/ttyUSB0","kind":"USB 0403:6001","description":"FT232R"},)"
              R"({"name":"/dev/ttyS1","kind":"Serial","description":null}])");
    EXPECT_EQ(port_list_json({}), "[]");
}

TEST(JsonRecords, StringsMatchTheReferenceWriter) {
    for (int c = 0; c < 0x80; ++c) {
        const std::string text = "a" + std::string(1, static_cast<char>(c)) + "b";
        EXPECT_EQ(json_string(text), reference_json(text)) << c;
    }
    // The fixed seed gives the same texts on each run with the same standard library, so a
    // mismatch can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> code_point(0, 0x10FFFF);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int i = 0; i < 12; ++i) {
            // Odd rounds draw from the whole range, where only 128 of 1,114,112 values are ASCII,
            // about one in their 12,000 draws. Even rounds stay below 0x100, so that quotes,
            // backslashes and control characters turn up often.
            std::uint32_t c = round % 2 ? code_point(random) : code_point(random) % 0x100;
            // Surrogates have no valid UTF-8 form, and this test compares valid text only. The
            // backslash put in their place needs escaping itself.
            if (c >= 0xD800 && c <= 0xDFFF) {
                c = '\\';
            }
            append_utf8(text, c);
        }
        ASSERT_EQ(json_string(text), reference_json(text)) << nlohmann::json(text).dump();
    }
}

TEST(JsonRecords, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    // In order: a byte UTF-8 never uses, an overlong slash, the surrogate U+D800, a cut-off
    // three-byte sequence, U+110000 just past the last code point, and a lone lead byte after good
    // text.
    const std::string cases[] = {"\xff", "\xC0\xAF", "\xED\xA0\x80", "\xE6\x97", "\xF4\x90\x80\x80", "ok\xE6"};
    for (const std::string& text : cases) {
        const std::string json = json_string(text);
        // How many replacement characters a sequence yields is left open; at least one must
        // appear, and the result must parse.
        EXPECT_NE(json.find("\xEF\xBF\xBD"), std::string::npos) << json;
        EXPECT_TRUE(nlohmann::json::accept(json)) << json;
    }
    // The literals are split because b is a hex digit and would otherwise be read as part of the
    // \x escape.
    EXPECT_EQ(json_string("a\xff" "b"), "\"a\xEF\xBF\xBD" "b\"");
}

TEST(JsonRecords, FullSnapshotIsWhatTheReferenceWriterWrites) {
    device::StateMutex state;
    {
        device::DeviceState& live = **device::lock_state(state);
        // The length 11 counts the embedded NUL and the final \x1f, which a plain literal would
        // lose.
        const std::string messages[] = {"读块数据：成功", "quote \" and \\ and \n", std::string("nul \0 and \x1f", 11)};
        for (int i = 0; i < 1000; ++i) {
            // Commands alternate by i % 2 and messages cycle by i % 3, so each of the six pairings
            // occurs.
            device::push_log(live, device::Direction::rx, i % 2 ? std::optional<std::uint8_t>(0x91) : std::nullopt,
                             "7F 03 00 10 13", messages[i % 3], device::Level::warning);
        }
        live.lastCard = device::CardRecord{"ABAF45E0", "E0 45 AF AB", "44 00", "2880390624", "Ultralight",
                                           device::Bytes(16, 0xFF), 4, 1};
        live.configuration = old_firmware_configuration();
        // Zero is a set value and must be written as 0, not as null.
        live.autoMode = 0;
        live.autoBlock = 255;
    }
    const std::string json = snapshot_json(*take_snapshot(state));
    // Parsing and dumping again gives the same text only if spacing, escapes and numbers already
    // match the reference's form. It has to be ordered_json, as plain json would sort the keys.
    // Wrong values or key names would pass here; the literal comparisons above catch those.
    EXPECT_EQ(json, nlohmann::ordered_json::parse(json).dump());
}

}  // namespace
}  // namespace rx20::app
