/*
 * Checks that a generated key is written as lowercase hexadecimal, differs between two draws, and
 * accepts its own text alone.
 */
#include "shell/common/invoke_key.hpp"

#include <gtest/gtest.h>

namespace rx20::shell {
namespace {

TEST(InvokeKey, EachProcessDrawsA256BitKey) {
    const auto first = InvokeKey::generate();
    const auto second = InvokeKey::generate();
    ASSERT_TRUE(first && second);
    // 64 hexadecimal digits of 4 bits each carry the 256 bits.
    EXPECT_EQ(first->text().size(), 64u);
    EXPECT_EQ(first->text().find_first_not_of("0123456789abcdef"), std::string_view::npos);
    EXPECT_NE(first->text(), second->text());
}

TEST(InvokeKey, AcceptsOnlyItself) {
    const auto key = InvokeKey::generate().value();
    const auto other = InvokeKey::generate().value();
    const std::string text{key.text()};
    std::string one_changed = text;
    // Swaps the last digit for a different one, so a comparison that stops before the end would be
    // caught.
    one_changed.back() = one_changed.back() == '0' ? '1' : '0';
    EXPECT_TRUE(key.accepts(text));
    for (const std::string& wrong : {std::string{}, text.substr(0, 63), text + "0", one_changed,
                                     std::string{other.text()}, std::string(64, '0')}) {
        EXPECT_FALSE(key.accepts(wrong)) << wrong;
    }
}

}  // namespace
}  // namespace rx20::shell
