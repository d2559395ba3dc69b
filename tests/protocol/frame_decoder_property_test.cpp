// Random streams of frames, side packets, noise and damaged frames, cut at random read
// boundaries, decode to the same items as the stream they were built from.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "protocol/frame_codec.hpp"

namespace rx20::protocol {
namespace {

// Grows a byte stream and, beside it, the list of items the stream must decode to. Side packets
// and noise add bytes but no item. Pieces are complete when added, so a decoder that has read the
// whole stream has nothing left over. The same seed gives the same stream, which makes a failing
// seed repeatable.
class StreamBuilder {
public:
    explicit StreamBuilder(std::uint32_t seed) : random_(seed) {}

    void add_random_piece() {
        // Both ends of the range count, so of ten values five give a good frame, one a damaged
        // frame, two a side packet and two noise.
        switch (pick(0, 9)) {
            case 0: case 1: case 2: case 3: case 4: add_frame(false); break;
            case 5: add_frame(true); break;
            case 6: case 7: add_side_packet(); break;
            default: add_noise(); break;
        }
    }

    const Bytes& stream() const { return stream_; }
    const std::vector<DecodedItem>& expected() const { return expected_; }

    // Both bounds are inclusive. The test also draws its piece count and read sizes here, so they
    // follow from the seed as well.
    std::size_t pick(std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random_);
    }

private:
    std::uint8_t any_byte() {
        // Start bytes are frequent so that doubling is exercised in every position.
        return pick(0, 3) == 0 ? start_byte : static_cast<std::uint8_t>(pick(0, 255));
    }

    void add_frame(bool damaged) {
        // Half of the frames stay within 24 parameters, so that streams hold many short frames as
        // well as some up to the maximum.
        Frame frame{any_byte(), any_byte(), Bytes(pick(0, 1) ? pick(0, 24) : pick(0, max_parameter_bytes))};
        for (auto& byte : frame.payload) byte = any_byte();
        Bytes raw = build_frame(frame).value();
        if (damaged) {
            // Works out the check byte again from the logical bytes, because the error text must
            // name the value the decoder expects.
            auto check = static_cast<std::uint8_t>(frame.payload.size() + 3);
            check ^= frame.address;
            check ^= frame.command;
            for (const auto byte : frame.payload) check ^= byte;
            // A wrong check byte that needs no doubling, so that the raw length stays the same.
            std::uint8_t wrong = static_cast<std::uint8_t>(check ^ static_cast<std::uint8_t>(pick(1, 255)));
            while (wrong == start_byte || wrong == check) wrong = static_cast<std::uint8_t>(wrong + 1);
            // A check byte equal to the start byte was sent twice, so both copies have to go. The
            // wrong byte is never the start byte, so one copy replaces them. With check 0x80 and a
            // first choice of 0x7F, the loop above steps past 0x80 as well and ends at 0x81.
            raw.erase(raw.end() - (check == start_byte ? 2 : 1), raw.end());
            raw.push_back(wrong);
            expected_.emplace_back(DecodeError{"Checksum mismatch: expected 0x" + hex_byte(check) + ", received 0x" +
                                               hex_byte(wrong)});
        } else {
            expected_.emplace_back(frame);
        }
        stream_.insert(stream_.end(), raw.begin(), raw.end());
    }

    void add_side_packet() {
        // Only counts for which the decoder skips the whole packet; with another count the body
        // would be scanned and could give items that expected_ lacks.
        const std::size_t count = pick(2, 18);
        stream_.push_back(side_packet_byte);
        stream_.push_back(0x00);
        stream_.push_back(static_cast<std::uint8_t>(count));
        for (std::size_t i = 0; i < count; ++i) stream_.push_back(any_byte());
    }

    void add_noise() {
        for (std::size_t i = pick(1, 8); i > 0; --i) {
            std::uint8_t byte = static_cast<std::uint8_t>(pick(0, 255));
            // Noise must not begin a frame or a side packet, or it would swallow the piece after
            // it.
            if (byte == start_byte || byte == side_packet_byte) byte = 0x00;
            stream_.push_back(byte);
        }
    }

    std::mt19937 random_;
    Bytes stream_;
    std::vector<DecodedItem> expected_;
};

TEST(FrameDecoderProperty, RandomReadBoundariesGiveTheItemsOfOneWholeRead) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        StreamBuilder builder(seed);
        for (std::size_t piece = builder.pick(1, 40); piece > 0; --piece) builder.add_random_piece();
        const Bytes& stream = builder.stream();

        FrameDecoder whole;
        const auto whole_items = decode_frames(whole, stream);
        // Compares with what was built first; the chunked run below is then measured against a
        // result known to be right.
        ASSERT_EQ(whole_items, builder.expected()) << "seed " << seed;
        EXPECT_EQ(whole.buffered(), 0u) << "seed " << seed;

        FrameDecoder chunked;
        std::vector<DecodedItem> chunked_items;
        for (std::size_t at = 0; at < stream.size();) {
            // A size of 0 is allowed and gives an empty read. The reads are cut without regard to
            // where pieces begin or end.
            const std::size_t size = std::min(builder.pick(0, 600), stream.size() - at);
            auto items = decode_frames(chunked, std::span(stream).subspan(at, size));
            chunked_items.insert(chunked_items.end(), items.begin(), items.end());
            ASSERT_LE(chunked.buffered(), FrameDecoder::max_retained_bytes) << "seed " << seed;
            at += size;
        }
        ASSERT_EQ(chunked_items, whole_items) << "seed " << seed;
        EXPECT_EQ(chunked.buffered(), 0u) << "seed " << seed;
    }
}

TEST(FrameDecoderProperty, ArbitraryBytesNeverGrowTheBufferPastItsBound) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // One decoder lives through all reads, so bytes that were wrongly kept would pile up until
    // they pass the bound.
    FrameDecoder decoder;
    for (int read = 0; read < 2000; ++read) {
        Bytes chunk(static_cast<std::size_t>(byte(random)));
        // A first draw below 64, one in four, forces a start byte, so that many frames begin and
        // break off.
        for (auto& b : chunk) b = static_cast<std::uint8_t>(byte(random) < 64 ? 0x7F : byte(random));
        decode_frames(decoder, chunk);
        ASSERT_LE(decoder.buffered(), FrameDecoder::max_retained_bytes);
    }
}

}  // namespace
}  // namespace rx20::protocol
