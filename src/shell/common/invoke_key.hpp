// The per-process key that every call over the IPC bridge must carry.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace rx20::shell {

class InvokeKey {
public:
    // 32 bytes from the operating system's random source, as 64 lower-case hexadecimal digits.
    static std::expected<InvokeKey, std::string> generate();

    [[nodiscard]] std::string_view text() const { return text_; }

    // True when `candidate` is the key; the comparison takes the same time wherever it differs.
    [[nodiscard]] bool accepts(std::string_view candidate) const;

private:
    explicit InvokeKey(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace rx20::shell
