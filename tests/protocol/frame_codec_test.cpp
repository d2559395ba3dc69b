/*
 * Pins the frame format from both sides: build_frame is compared with exact bytes, and
 * decode_frames is fed whole, damaged and cut streams. A frame is a start byte 0x7F, a length, an
 * address, a command, the parameters and a check byte, and a 0x7F after the start is sent twice.
 * The decoder keeps an unfinished tail between calls, so tests that need a clean state make their
 * own FrameDecoder. Decoded items are mostly compared as text made by describe, while buffered()
 * shows how many bytes still wait for more input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/frame_codec.hpp"

namespace rx20::protocol {
namespace {

// For frames known to fit: value() throws on an error result, so a test that passes too many
// parameters fails here.
Bytes encode(std::uint8_t address, std::uint8_t command, Bytes payload) {
    return build_frame(Frame{address, command, std::move(payload)}).value();
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Renders decoder items as text, so that expectations read like the stream.
std::vector<std::string> describe(const std::vector<DecodedItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        // An item is either a Frame or a DecodeError, so what is not a frame can be taken as an
        // error without another test.
        if (const auto* frame = std::get_if<Frame>(&item)) {
            out.push_back("frame " + hex_byte(frame->address) + " " + hex_byte(frame->command) + " [" +
                          to_hex(frame->payload) + "]");
        } else {
            out.push_back("error " + std::get<DecodeError>(item).text);
        }
    }
    return out;
}

// The caller passes the decoder in, so that it can look at the bytes left over or go on with a
// second read.
std::vector<std::string> decode_all(const Bytes& stream, FrameDecoder& decoder) {
    return describe(decode_frames(decoder, stream));
}

TEST(BuildFrame, EncodesTheWorkedExample) {
    // The length byte is the parameter count plus 3, here 0x03, and the check byte is the XOR of
    // length, address, command and parameters: 0x03 ^ 0x00 ^ 0x10 = 0x13.
    EXPECT_EQ(to_hex(encode(0x00, 0x10, {})), "7F 03 00 10 13");
}

TEST(BuildFrame, DoublesEveryLogicalStartByteAfterTheStart) {
    struct Case {
        const char* name;
        Frame frame;
        const char* hex;
    };
    // The length and the check byte count a doubled byte once. In the address case the length
    // stays 0x03 and the check is 0x03 ^ 0x7F ^ 0x10 = 0x6C, although 0x7F is sent twice.
    const Case cases[] = {
        {"address", {0x7F, 0x10, {}}, "7F 03 7F 7F 10 6C"},
        {"command", {0x00, 0x7F, {}}, "7F 03 00 7F 7F 7C"},
        {"parameter", {0x00, 0x11, {0x7F}}, "7F 04 00 11 7F 7F 6A"},
        // 0x04 ^ 0x00 ^ 0x11 ^ 0x6A = 0x7F: the check byte itself is doubled.
        {"check byte", {0x00, 0x11, {0x6A}}, "7F 04 00 11 6A 7F 7F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_hex(build_frame(c.frame).value()), c.hex) << c.name;
    }
}

TEST(BuildFrame, ParameterLimit) {
    // 252 + 3 = 255 is the largest value that the length byte can hold. The raw size adds start,
    // length, address, command and check byte to the parameters, and with these values nothing is
    // doubled.
    const auto largest = build_frame(Frame{0x01, 0x12, Bytes(252, 0x00)});
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ((*largest)[1], 0xFF);
    EXPECT_EQ(largest->size(), 5u + 252u);

    const auto too_large = build_frame(Frame{0x01, 0x12, Bytes(253, 0x00)});
    ASSERT_FALSE(too_large.has_value());
    EXPECT_EQ(too_large.error(), "Frame has 253 parameter bytes; the maximum is 252");
}

TEST(BuildFrame, LengthByteOf0x7FIsDoubledAndDecodesAgain) {
    // 124 + 3 = 127 = 0x7F, so the length itself looks like a start byte and must be doubled too.
    const Bytes payload(124, 0x01);
    const Bytes raw = encode(0x02, 0x91, payload);
    EXPECT_EQ(raw[1], 0x7F);
    EXPECT_EQ(raw[2], 0x7F);
    FrameDecoder decoder;
    const auto items = decode_frames(decoder, raw);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(std::get<Frame>(items[0]), (Frame{0x02, 0x91, payload}));
}

TEST(ToHex, FormatsBytes) {
    EXPECT_EQ(to_hex(Bytes{}), "");
    EXPECT_EQ(to_hex(Bytes{0x0A}), "0A");
    EXPECT_EQ(to_hex(Bytes{0x00, 0xff, 0x7f}), "00 FF 7F");
}

TEST(DecodeFrames, StreamsGiveItemsInOrder) {
    const Bytes good = encode(0x00, 0x90, {0x00, 0x04, 0x00, 0xE0, 0x45, 0xAF, 0xAB});
    Bytes bad_check = encode(0x00, 0x10, {});
    // The right check byte is 0x13; this changes it without touching the framing, so only the
    // checksum can fail.
    bad_check.back() = 0x14;
    struct Case {
        const char* name;
        Bytes stream;
        std::vector<std::string> items;
        // Bytes the decoder still holds after the read: 0 when the stream was used up, otherwise
        // the length of the unfinished frame or side packet.
        std::size_t kept;
    };
    const std::string good_text = "frame 00 90 [00 04 00 E0 45 AF AB]";
    // Side packets are 0xFD, 0x00, a count and that many bytes. Counts 2 to 18 are skipped whole,
    // even when the body is full of 0x7F; with 1 or 19 only the 0xFD goes and the scan continues
    // behind it. After a bad length or a lone 0x7F the scan resumes early enough to find the frame
    // that follows. Logical bytes are numbered from the start byte as 0, so the length is byte 1
    // and the address byte 2.
    const Case cases[] = {
        {"noise before a frame is dropped", concat({{0x01, 0x02, 0xFE, 0x80}, good}), {good_text}, 0},
        {"pure noise empties the buffer", {0x01, 0x02, 0x03}, {}, 0},
        {"damaged frame between two good ones", concat({good, bad_check, good}),
         {good_text, "error Checksum mismatch: expected 0x13, received 0x14", good_text}, 0},
        {"invalid length resumes after the start byte", {0x7F, 0x02, 0x7F, 0x03, 0x00, 0x10, 0x13},
         {"error Invalid frame length: 0x02", "frame 00 10 []"}, 0},
        {"length 0", {0x7F, 0x00}, {"error Invalid frame length: 0x00"}, 0},
        {"lone 0x7F starts the next frame", {0x7F, 0x05, 0x7F, 0x03, 0x00, 0x10, 0x13},
         {"error Unescaped 0x7F at logical byte 2", "frame 00 10 []"}, 0},
        {"lone 0x7F in the length position", {0x7F, 0x7F, 0x03, 0x00, 0x10, 0x13},
         {"error Unescaped 0x7F at logical byte 1", "frame 00 10 []"}, 0},
        {"side packet dropped whole", concat({{0xFD, 0x00, 0x03, 0xAA, 0xBB, 0xCC}, good}), {good_text}, 0},
        {"side packet count 1 drops only the 0xFD", {0xFD, 0x00, 0x01, 0x7F, 0x03, 0x00, 0x10, 0x13},
         {"frame 00 10 []"}, 0},
        {"side packet count 19 drops only the 0xFD", {0xFD, 0x00, 0x13, 0x7F, 0x03, 0x00, 0x10, 0x13},
         {"frame 00 10 []"}, 0},
        {"side packet of 18 hides a start byte", concat({{0xFD, 0x00, 0x12}, Bytes(18, 0x7F), good}), {good_text}, 0},
        {"incomplete side packet header waits", {0xFD, 0x00}, {}, 2},
        {"incomplete side packet body waits", {0xFD, 0x00, 0x05, 0xAA}, {}, 4},
        {"incomplete frame waits from its start byte", {0x11, 0x7F, 0x03, 0x00}, {}, 3},
        {"first half of a doubled byte waits", {0x7F, 0x04, 0x00, 0x11, 0x7F}, {}, 5},
    };
    for (const Case& c : cases) {
        FrameDecoder decoder;
        EXPECT_EQ(decode_all(c.stream, decoder), c.items) << c.name;
        EXPECT_EQ(decoder.buffered(), c.kept) << c.name;
    }
}

TEST(DecodeFrames, FrameSplitOverTwoReads) {
    // The 22 parameters are each doubled, so many of the cuts fall between the two halves of a
    // pair, where the decoder cannot yet tell a doubled byte from a new start.
    const Bytes raw = encode(0x00, 0x91, Bytes(22, 0x7F));
    for (std::size_t cut = 1; cut < raw.size(); ++cut) {
        FrameDecoder decoder;
        // Even when just the check byte is missing, the first part must give neither a frame nor
        // an error.
        EXPECT_TRUE(decode_frames(decoder, std::span(raw).first(cut)).empty()) << cut;
        const auto items = decode_frames(decoder, std::span(raw).subspan(cut));
        ASSERT_EQ(items.size(), 1u) << cut;
        EXPECT_EQ(std::get<Frame>(items[0]).payload, Bytes(22, 0x7F)) << cut;
        EXPECT_EQ(decoder.buffered(), 0u);
    }
}

TEST(DecodeFrames, EmptyReadRescansWithoutChange) {
    FrameDecoder decoder;
    const Bytes head{0x7F, 0x03, 0x00};
    EXPECT_TRUE(decode_frames(decoder, head).empty());
    // The unfinished frame is looked at again with nothing added; it must be neither reported nor
    // dropped, so that the last two bytes can still complete it.
    EXPECT_TRUE(decode_frames(decoder, Bytes{}).empty());
    EXPECT_EQ(decoder.buffered(), 3u);
    EXPECT_EQ(decode_all(Bytes{0x10, 0x13}, decoder), (std::vector<std::string>{"frame 00 10 []"}));
}

}  // namespace
}  // namespace rx20::protocol
