#include "log_export/log_file_name.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace rx20::log_export {

namespace {

// The code points of a UTF-8 text, or nullopt when it is not well-formed UTF-8.
std::optional<std::vector<char32_t>> decode_utf8(std::string_view text) {
    std::vector<char32_t> code_points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                  : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            code_point = (code_point << 6) | (next & 0x3F);
        }
        constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        if (code_point < smallest[length] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
            return std::nullopt;
        }
        code_points.push_back(code_point);
        i += length;
    }
    return code_points;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, compared before the stem's first full stop.
bool is_reserved_device_name(std::string_view stem) {
    std::string base(stem.substr(0, stem.find('.')));
    std::ranges::transform(base, base.begin(), ascii_lower);
    if (base == "con" || base == "prn" || base == "aux" || base == "nul") {
        return true;
    }
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' &&
           base[3] <= '9';
}

bool is_forbidden_character(char32_t c) {
    constexpr std::u32string_view forbidden = U"<>:\"/\\|?*";
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || forbidden.find(c) != std::u32string_view::npos;
}

}  // namespace

bool is_valid_log_file_name(std::string_view filename) {
    if (!filename.ends_with(log_suffix)) {
        return false;
    }
    const std::string_view stem = filename.substr(0, filename.size() - log_suffix.size());
    if (is_reserved_device_name(stem)) {
        return false;
    }
    const auto characters = decode_utf8(stem);
    if (!characters || characters->empty() || characters->size() > max_stem_characters) {
        return false;
    }
    if (characters->back() == U' ' || characters->back() == U'.') {
        return false;
    }
    return std::ranges::none_of(*characters, is_forbidden_character);
}

}  // namespace rx20::log_export
