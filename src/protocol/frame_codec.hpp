// The module's frame format: 7F, length, address, command, parameters, XOR check byte,
// with every logical 0x7F after the start byte doubled on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace rx20::protocol {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t start_byte = 0x7F;
inline constexpr std::uint8_t side_packet_byte = 0xFD;
inline constexpr std::size_t max_parameter_bytes = 252;

// One decoded frame, also the encoder's input. `payload` holds the parameters of a
// request or the answer payload (status byte first).
struct Frame {
    std::uint8_t address = 0;
    std::uint8_t command = 0;
    Bytes payload;

    friend bool operator==(const Frame&, const Frame&) = default;
};

// A damaged frame, reported in stream order among the decoded frames.
struct DecodeError {
    std::string text;

    friend bool operator==(const DecodeError&, const DecodeError&) = default;
};

using DecodedItem = std::variant<Frame, DecodeError>;

// The receive buffer of one connection: between calls it holds only the unconsumed tail,
// an incomplete frame from its start byte or an incomplete side packet from its 0xFD.
class FrameDecoder {
public:
    // The largest tail kept between calls: one frame with every logical byte doubled
    // (start byte + 2 x 256), larger than any side packet (21 bytes).
    static constexpr std::size_t max_retained_bytes = 1 + 2 * 256;

    [[nodiscard]] std::size_t buffered() const { return buffer_.size(); }
    void clear() { buffer_.clear(); }

private:
    friend std::vector<DecodedItem> decode_frames(FrameDecoder&, std::span<const std::uint8_t>);
    Bytes buffer_;
};

// Raw frame bytes, or an error text when the frame has more than 252 parameter bytes.
std::expected<Bytes, std::string> build_frame(const Frame& frame);

// Appends `input` to the decoder's buffer and returns every complete item in stream order.
std::vector<DecodedItem> decode_frames(FrameDecoder& decoder, std::span<const std::uint8_t> input);

// Bytes as upper-case hex pairs joined by single spaces ("7F 03 00 10 13").
std::string to_hex(std::span<const std::uint8_t> bytes);

// One byte as two upper-case hex digits.
std::string hex_byte(std::uint8_t value);

}  // namespace rx20::protocol
