/*
 * Pins down which bytes count as UTF-8: the length function answers 0 for an ill-formed sequence,
 * and the decoder rejects a whole text that holds one.
 */
#include "text/utf8.hpp"

#include <gtest/gtest.h>

namespace rx20::text {
namespace {

TEST(Utf8, SequenceLengthOfWellFormedAndIllFormedBytes) {
    struct Case {
        std::string_view bytes;
        std::size_t length;
    };
    // Overlong forms spend more bytes than the value needs: C0 AF carries the bits of U+002F,
    // which fits in one byte. ED A0 80 would yield U+D800.
    const Case cases[] = {
        {"A", 1},
        {"\xC2\xA0", 2},
        {"\xE4\xB8\xAD", 3},
        {"\xF0\x9F\x98\x80", 4},
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
        {"\xC0\xAF", 0},          // overlong
        {"\xE0\x80\xAF", 0},      // overlong
        {"\xF0\x80\x80\xAF", 0},  // overlong
        {"\xED\xA0\x80", 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"\x80", 0},              // a lone continuation byte
        {"\xE4\xB8", 0},          // cut short
        {"\xE4\x41\xAD", 0},      // not a continuation byte
        {"\xFF", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_sequence_length(c.bytes, 0), c.length) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(Utf8, DecodesWholeTextsOrNothing) {
    EXPECT_EQ(decode_utf8("a中\xF0\x9F\x98\x80"), std::u32string(U"a中\U0001F600"));
    // Empty input is a success with no characters, distinct from nullopt.
    EXPECT_EQ(decode_utf8(""), std::u32string());
    // The valid prefix "ab" is discarded too.
    EXPECT_EQ(decode_utf8("ab\xC0\xAF"), std::nullopt);
    EXPECT_EQ(decode_utf8("\xE4\xB8"), std::nullopt);
}

}  // namespace
}  // namespace rx20::text
