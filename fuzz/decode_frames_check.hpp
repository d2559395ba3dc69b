// The decoder invariants checked by the fuzzer and by the corpus replay test: the input's first
// byte chooses read sizes, the rest is the stream; cut into reads it must give the same items as
// in one read, and the buffer must stay within its bound after every read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/frame_codec.hpp"

namespace rx20::fuzz {

// Empty when the invariants hold, otherwise what failed.
inline std::string check_decode_frames(std::span<const std::uint8_t> input) {
    using namespace rx20::protocol;
    if (input.empty()) return {};
    const std::size_t step = std::size_t{input[0]} + 1;
    const auto stream = input.subspan(1);

    FrameDecoder whole;
    const auto expected = decode_frames(whole, stream);

    FrameDecoder chunked;
    std::vector<DecodedItem> items;
    for (std::size_t at = 0; at < stream.size(); at += step) {
        auto part = decode_frames(chunked, stream.subspan(at, std::min(step, stream.size() - at)));
        items.insert(items.end(), part.begin(), part.end());
        if (chunked.buffered() > FrameDecoder::max_retained_bytes) return "buffer grew past its bound";
    }
    if (items != expected) return "reads cut apart gave other items than one whole read";
    if (chunked.buffered() != whole.buffered()) return "reads cut apart kept another tail";
    for (const auto& item : expected) {
        if (const auto* frame = std::get_if<Frame>(&item)) {
            auto raw = build_frame(*frame);
            if (!raw) return "a decoded frame does not encode again";
            FrameDecoder again;
            const auto round = decode_frames(again, *raw);
            if (round.size() != 1 || !(round[0] == item)) return "a decoded frame does not decode again";
        }
    }
    return {};
}

}  // namespace rx20::fuzz
