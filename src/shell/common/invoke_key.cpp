/*
 * Draws a random key as hexadecimal text and compares candidates with it.
 */
#include "shell/common/invoke_key.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/random.h>

namespace rx20::shell {

std::expected<InvokeKey, std::string> InvokeKey::generate() {
    std::array<unsigned char, 32> bytes{};
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from `filled` until all 32 are there.
    while (filled < bytes.size()) {
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(std::string{"the random source failed: "} + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const auto byte : bytes) {
        // The high half comes first: 0xA7 becomes "a7".
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return InvokeKey{std::move(text)};
}

bool InvokeKey::accepts(std::string_view candidate) const {
    // Equal lengths keep the index below within both texts.
    if (candidate.size() != text_.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // Bits once set stay set, so a single mismatch leaves the result non-zero.
        difference |= static_cast<unsigned char>(text_[i] ^ candidate[i]);
    }
    return difference == 0;
}

}  // namespace rx20::shell
