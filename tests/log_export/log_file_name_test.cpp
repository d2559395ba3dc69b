/*
 * Checks the rules for log file names in one table, grouped by rule, with accepted names next to
 * refused ones to mark where each rule ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "log_export/log_file_name.hpp"

namespace rx20::log_export {
namespace {

// Counts pieces, not bytes: 80 times "日" is 240 bytes.
std::string repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(LogFileName, Rules) {
    struct Case {
        // Holds its own length, so the name with a NUL inside reaches the check with all 7 bytes.
        std::string name;
        bool valid;
    };
    // The stem may have 80 code points whatever their size in bytes, so 80 emoji of four bytes
    // each pass and 81 letters do not. Some literals are split, as in "\x7f" "b.log", because a
    // hex escape takes in every hex digit after it and would swallow the b. C2 85 is a control
    // character and is refused, while C2 A0, a no-break space, passes; C0 AF is an overlong form
    // of the slash and not valid UTF-8.
    const Case cases[] = {
        {"rx20-logs-20261214T153526Z.log", true},
        // reserved device names, compared before the first full stop and without case
        {"CON.log", false},
        {"nul.log", false},
        {"com1.log", false},
        {"LPT9.log", false},
        {"Lpt9.log", false},
        {"con.backup.log", false},
        {"con.txt.log", false},
        {"aux.log", false},
        {"prn.log", false},
        {"com0.log", true},
        {"com10.log", true},
        {"conx.log", true},
        {"console.log", true},
        {".con.log", true},
        // suffix
        {".log", false},
        {"a.LOG", false},
        {"a.Log", false},
        {"a.txt", false},
        {"log", false},
        {"", false},
        {"a.log ", false},
        // the stem's last character
        {"a..log", false},
        {"a .log", false},
        {"a.b.log", true},
        // stem length in code points
        {repeat("a", 80) + ".log", true},
        {repeat("a", 81) + ".log", false},
        {repeat("日", 80) + ".log", true},
        {repeat("日", 81) + ".log", false},
        {repeat("\xF0\x9F\x98\x80", 80) + ".log", true},
        // forbidden characters
        {"a/b.log", false},
        {"../a.log", false},
        {"a\\b.log", false},
        {"a:b.log", false},
        {"a\tb.log", false},
        {"a\x7f" "b.log", false},
        {"a\xC2\x85" "b.log", false},
        {"a\xC2\xA0" "b.log", true},
        {"a<b.log", false},
        {"a>b.log", false},
        {"a\"b.log", false},
        {"a|b.log", false},
        {"a?b.log", false},
        {"a*b.log", false},
        {std::string("a\0b.log", 7), false},
        // not UTF-8
        {"a\xFF" "b.log", false},
        {"a\xC0\xAF" "b.log", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_valid_log_file_name(c.name), c.valid) << c.name;
    }
}

}  // namespace
}  // namespace rx20::log_export
