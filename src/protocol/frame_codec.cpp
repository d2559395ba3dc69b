/*
 * Turns frames into escaped wire bytes and finds them again in a stream that may arrive in
 * arbitrary pieces. Decoding appends each piece to the decoder's buffer, jumps from one 0x7F or
 * 0xFD to the next, and either steps over a side packet or lets a scanner unescape and check a
 * frame. A scan that runs out of bytes adds no item and saves no progress: the tail stays in the
 * buffer and is read again from its first byte on the next call.
 */
#include "protocol/frame_codec.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace rx20::protocol {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";
constexpr std::size_t smallest_length = 3;  // address, command, check byte
constexpr std::size_t side_packet_header = 3;
constexpr std::size_t side_packet_min_count = 2;
constexpr std::size_t side_packet_max_count = 18;

// Serves everything after the start byte. build_frame pushes the start byte itself directly,
// because a single 0x7F is what tells the decoder that a frame begins.
void put_escaped(Bytes& out, std::uint8_t value) {
    out.push_back(value);
    if (value == start_byte) {
        out.push_back(value);
    }
}

// Outcome of scanning one frame that starts at a 0x7F.
enum class Scan { complete, incomplete, resumed };

// Reads the logical bytes of the frame whose start byte is at `start`.
class FrameScanner {
public:
    // A scanner serves one scan only, since its position and count are not reset, and the buffer
    // must not change while it is in use.
    FrameScanner(const Bytes& buffer, std::size_t start) : buffer_(buffer), first_(start), next_(start + 1) {}

    // Decodes the frame; on `resumed` the caller continues scanning at `resume_at()`.
    Scan scan(std::vector<DecodedItem>& items) {
        if (auto step = read_logical(items); step != Scan::complete) {
            return step;
        }
        const std::size_t length = logical_[0];
        if (length < smallest_length) {
            items.emplace_back(DecodeError{"Invalid frame length: 0x" + hex_byte(logical_[0])});
            // Only the start byte is given up, so a real frame beginning right after a stray 0x7F
            // is still found.
            resume_at_ = first_ + 1;
            return Scan::resumed;
        }
        // The length counts address, command, parameters and check byte but not itself, so length
        // + 1 logical bytes are needed in all.
        while (count_ < length + 1) {
            if (auto step = read_logical(items); step != Scan::complete) {
                return step;
            }
        }
        std::uint8_t check = 0;
        for (std::size_t i = 0; i < length; ++i) {
            check ^= logical_[i];
        }
        const std::uint8_t received = logical_[length];
        if (check != received) {
            items.emplace_back(DecodeError{"Checksum mismatch: expected 0x" + hex_byte(check) +
                                           ", received 0x" + hex_byte(received)});
        } else {
            // The parameters lie between the command and the check byte: length 5 gives logical
            // bytes 3 and 4, and length 3 gives an empty payload.
            items.emplace_back(Frame{logical_[1], logical_[2],
                                     Bytes(logical_.begin() + 3, logical_.begin() + length)});
        }
        // Reached after a good frame and after a checksum mismatch alike, so a frame with a wrong
        // check byte is skipped whole.
        resume_at_ = next_;
        return Scan::resumed;
    }

    [[nodiscard]] std::size_t resume_at() const { return resume_at_; }

private:
    Scan read_logical(std::vector<DecodedItem>& items) {
        if (next_ >= buffer_.size()) {
            return Scan::incomplete;
        }
        const std::uint8_t value = buffer_[next_];
        if (value != start_byte) {
            logical_[count_++] = value;
            next_ += 1;
            return Scan::complete;
        }
        // A 0x7F at the very end could be half of a doubled pair or a new start byte; only the
        // next byte can tell, so the scan waits for it.
        if (next_ + 1 >= buffer_.size()) {
            return Scan::incomplete;
        }
        if (buffer_[next_ + 1] != start_byte) {
            // The start byte is logical byte 0, so the byte being read has index count_ + 1.
            items.emplace_back(DecodeError{"Unescaped 0x7F at logical byte " + std::to_string(count_ + 1)});
            // The single 0x7F is taken as the start of another frame, so scanning resumes on it
            // rather than after it.
            resume_at_ = next_;
            return Scan::resumed;
        }
        logical_[count_++] = start_byte;
        next_ += 2;
        return Scan::complete;
    }

    const Bytes& buffer_;
    std::size_t first_;
    std::size_t next_;
    std::size_t resume_at_ = 0;
    std::size_t count_ = 0;
    // Large enough for the greatest length byte: the length itself plus 255 bytes after it.
    std::array<std::uint8_t, 256> logical_{};
};

std::size_t find_candidate(const Bytes& buffer, std::size_t from) {
    const auto it = std::find_if(buffer.begin() + static_cast<std::ptrdiff_t>(from), buffer.end(),
                                 [](std::uint8_t b) { return b == start_byte || b == side_packet_byte; });
    return static_cast<std::size_t>(it - buffer.begin());
}

// Handles a 0xFD at `at`: the position to scan on from, or none when the packet is incomplete.
std::optional<std::size_t> skip_side_packet(const Bytes& buffer, std::size_t at) {
    const std::size_t left = buffer.size() - at;
    if (left < side_packet_header) {
        return std::nullopt;
    }
    // The count is big-endian and excludes the three header bytes: FD 00 02 is followed by two
    // more bytes, and scanning goes on at `at` + 5.
    const std::size_t count = (std::size_t{buffer[at + 1]} << 8) | buffer[at + 2];
    if (count < side_packet_min_count || count > side_packet_max_count) {
        // With a count outside 2 to 18 this 0xFD is treated as noise, and only that one byte is
        // passed over.
        return at + 1;
    }
    if (left < count + side_packet_header) {
        return std::nullopt;
    }
    return at + count + side_packet_header;
}

}  // namespace

std::string hex_byte(std::uint8_t value) {
    return {hex_digits[value >> 4], hex_digits[value & 0x0F]};
}

std::expected<Bytes, std::string> build_frame(const Frame& frame) {
    const std::size_t count = frame.payload.size();
    if (count > max_parameter_bytes) {
        return std::unexpected("Frame has " + std::to_string(count) + " parameter bytes; the maximum is " +
                               std::to_string(max_parameter_bytes));
    }
    // The parameter limit keeps this within a byte: 252 + 3 = 255.
    const auto length = static_cast<std::uint8_t>(count + smallest_length);
    // The check covers the unescaped values, length included. Address 00 and command 7C without
    // parameters give 03 ^ 00 ^ 7C = 7F, which is then doubled like any other byte.
    std::uint8_t check = length ^ frame.address ^ frame.command;
    Bytes out;
    out.reserve(2 * (count + 4) + 1);
    out.push_back(start_byte);
    put_escaped(out, length);
    put_escaped(out, frame.address);
    put_escaped(out, frame.command);
    for (const std::uint8_t byte : frame.payload) {
        check ^= byte;
        put_escaped(out, byte);
    }
    put_escaped(out, check);
    return out;
}

std::vector<DecodedItem> decode_frames(FrameDecoder& decoder, std::span<const std::uint8_t> input) {
    Bytes& buffer = decoder.buffer_;
    buffer.insert(buffer.end(), input.begin(), input.end());

    std::vector<DecodedItem> items;
    std::size_t position = 0;
    // Unless an incomplete item sets an earlier position, the whole buffer is dropped, including
    // noise that holds neither marker byte.
    std::size_t keep_from = buffer.size();
    while (true) {
        const std::size_t at = find_candidate(buffer, position);
        if (at == buffer.size()) {
            break;
        }
        if (buffer[at] == side_packet_byte) {
            const auto next = skip_side_packet(buffer, at);
            if (!next) {
                keep_from = at;
                break;
            }
            position = *next;
            continue;
        }
        FrameScanner scanner(buffer, at);
        if (scanner.scan(items) == Scan::incomplete) {
            keep_from = at;
            break;
        }
        position = scanner.resume_at();
    }
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(keep_from));
    return items;
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    if (bytes.empty()) {
        return text;
    }
    // Two digits per byte and one space fewer than there are bytes; for empty input the
    // subtraction would wrap around, hence the early return.
    text.reserve(bytes.size() * 3 - 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            text.push_back(' ');
        }
        text.push_back(hex_digits[bytes[i] >> 4]);
        text.push_back(hex_digits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace rx20::protocol
