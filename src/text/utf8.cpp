/*
 * Checks UTF-8 one sequence at a time and decodes on top of that check. The lead byte fixes the
 * length and the range of the second byte; the decoder advances by that length and gives up the
 * whole text at the first 0.
 */
#include "text/utf8.hpp"

#include <cstdint>

namespace rx20::text {

std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[at + k]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0, a second byte below A0 would be overlong; after ED, one above 9F would be a
        // surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || at + length > text.size() || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::optional<std::u32string> decode_utf8(std::string_view text) {
    std::u32string code_points;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8_sequence_length(text, i);
        if (length == 0) {
            return std::nullopt;
        }
        const auto lead = static_cast<std::uint8_t>(text[i]);
        // The mask keeps the lead's payload bits: E2 82 AC has length 3, so the mask is 0x0F and
        // the value goes 0x2, 0x82, 0x20AC.
        char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            code_point = (code_point << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
        }
        code_points.push_back(code_point);
        i += length;
    }
    return code_points;
}

}  // namespace rx20::text
