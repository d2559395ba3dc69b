/*
 * Checks a file name step by step and refuses it at the first failure. Suffix and device name are
 * compared as bytes. The stem is then decoded, so its length, end and characters are judged by
 * code point.
 */
#include "log_export/log_file_name.hpp"

#include <algorithm>
#include <string>

#include "text/utf8.hpp"

namespace rx20::log_export {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, compared before the stem's first full stop.
bool is_reserved_device_name(std::string_view stem) {
    // The stem "Aux.2" gives the base "aux" and is refused.
    std::string base(stem.substr(0, stem.find('.')));
    std::ranges::transform(base, base.begin(), ascii_lower);
    if (base == "con" || base == "prn" || base == "aux" || base == "nul") {
        return true;
    }
    // The size test comes first so that base[3] exists; "com10" is not reserved.
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' &&
           base[3] <= '9';
}

bool is_forbidden_character(char32_t c) {
    constexpr std::u32string_view forbidden = U"<>:\"/\\|?*";
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || forbidden.find(c) != std::u32string_view::npos;
}

}  // namespace

bool is_valid_log_file_name(std::string_view filename) {
    // Case counts here: "a.LOG" is refused.
    if (!filename.ends_with(log_suffix)) {
        return false;
    }
    const std::string_view stem = filename.substr(0, filename.size() - log_suffix.size());
    if (is_reserved_device_name(stem)) {
        return false;
    }
    const auto characters = text::decode_utf8(stem);
    if (!characters || characters->empty() || characters->size() > max_stem_characters) {
        return false;
    }
    // back() needs the non-empty stem that the check above ensures.
    if (characters->back() == U' ' || characters->back() == U'.') {
        return false;
    }
    return std::ranges::none_of(*characters, is_forbidden_character);
}

}  // namespace rx20::log_export
