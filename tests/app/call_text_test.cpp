/*
 * Checks the limits parse_call_text sets on a call's JSON, in nesting depth, number of values and
 * bytes, each with a fault of its own, and its replacement of unpaired surrogate escapes. The
 * helpers build texts that sit at a limit or just past it, computed from the limit constants, so
 * most cases move along when those change.
 */
#include "app/call_text.hpp"

#include <string>

#include <gtest/gtest.h>

namespace rx20::app {
namespace {

std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(CallText, NestingUpToTheLimitReadsAndDeeperStopsTheParser) {
    EXPECT_TRUE(parse_call_text<nlohmann::json>(nested_arrays(max_call_depth)).has_value());
    // The object is a level of its own, so max_call_depth - 1 arrays inside it reach the limit
    // exactly.
    const std::string mixed = R"({"a":)" + nested_arrays(max_call_depth - 1) + "}";
    EXPECT_TRUE(parse_call_text<nlohmann::ordered_json>(mixed).has_value());
    for (const std::size_t depth : {max_call_depth + 1, std::size_t{200'000}}) {
        const auto parsed = parse_call_text<nlohmann::json>(nested_arrays(depth));
        ASSERT_FALSE(parsed.has_value()) << depth;
        EXPECT_EQ(parsed.error(), CallTextFault::too_deep) << depth;
    }
    // This text is never closed, so it is not valid JSON either; getting too_deep shows that the
    // parser stopped at the limit without reading on to the end.
    const auto unclosed = parse_call_text<nlohmann::json>(R"({"args":)" + std::string(200'000, '['));
    ASSERT_FALSE(unclosed.has_value());
    EXPECT_EQ(unclosed.error(), CallTextFault::too_deep);
}

// `{"args":[e,e,…]}` with `elements` copies of `element`.
std::string call_of(std::string_view element, std::size_t elements) {
    std::string text = R"({"args":[)";
    // Room for each element with its comma, plus the closing `]}`.
    text.reserve(text.size() + elements * (element.size() + 1) + 2);
    for (std::size_t i = 0; i < elements; ++i) {
        text.append(i == 0 ? "" : ",").append(element);
    }
    return text + "]}";
}

// Every kind of value counts, at any depth, so that a call of a few bytes a value is refused before
// it grows into gigabytes once built.
TEST(CallText, ValuesUpToTheLimitReadAndOneMoreStopsTheParser) {
    struct Case {
        std::string_view element;
        std::size_t values;  // in one element
    };
    const Case cases[] = {{"{}", 1},     {"[]", 1},   {"0", 1},      {"-1", 1},       {"1.5", 1},
                          {"null", 1},   {"true", 1}, {R"("")", 1}, {R"([{}])", 2}, {R"({"k":[0]})", 3}};
    for (const Case& c : cases) {
        // The division rounds down: with 3 values an element, up to 2 may stay unused, and one
        // more element still passes the limit.
        const std::size_t fitting = (max_call_values - 2) / c.values;  // besides the call and its args
        EXPECT_TRUE(parse_call_text<nlohmann::json>(call_of(c.element, fitting)).has_value())
            << fitting << " elements " << c.element << " were refused";
        const auto over = parse_call_text<nlohmann::ordered_json>(call_of(c.element, fitting + 1));
        ASSERT_FALSE(over.has_value()) << "one element " << c.element << " past the limit was read";
        EXPECT_EQ(over.error(), CallTextFault::too_many_values) << c.element;
    }
    // Each `{}` takes 3 bytes with its comma, about 48 MB in all. The size assertion makes sure
    // that the count of values refuses the call, not its bytes.
    const std::string sixteen_million = call_of("{}", 16'000'000);
    ASSERT_LE(sixteen_million.size(), max_call_bytes);
    const auto huge = parse_call_text<nlohmann::json>(sixteen_million);
    ASSERT_FALSE(huge.has_value()) << "sixteen million empty objects were read";
    EXPECT_EQ(huge.error(), CallTextFault::too_many_values);
}

TEST(CallText, TheSizeIsCheckedBeforeParsing) {
    // The two quotes count too, so this text is exactly max_call_bytes long.
    const std::string fits = '"' + std::string(max_call_bytes - 2, 'x') + '"';
    EXPECT_TRUE(parse_call_text<nlohmann::json>(fits).has_value());
    // These brackets would break the depth limit as well; too_large shows that the size is looked
    // at first.
    const auto over = parse_call_text<nlohmann::json>(std::string(max_call_bytes + 1, '['));
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error(), CallTextFault::too_large);
}

TEST(CallText, AnExportOfTheWritersLimitFitsWhateverItsCharacters) {
    for (const std::string_view escaped : {R"(\u0001)", R"(\n)"}) {
        std::string content;
        content.reserve(escaped.size() * 8 * 1024 * 1024);
        for (std::size_t i = 0; i < 8 * 1024 * 1024; ++i) {
            content += escaped;
        }
        const auto parsed = parse_call_text<nlohmann::json>(R"({"filename":"a.log","content":")" + content + "\"}");
        ASSERT_TRUE(parsed.has_value()) << escaped;
        EXPECT_EQ((*parsed)["content"].get_ref<const std::string&>().size(), std::size_t{8 * 1024 * 1024});
    }
}

TEST(CallText, UnpairedSurrogatesReadAsTheReplacementCharacter) {
    struct Case {
        std::string_view text;
        std::string_view value;
    };
    for (const auto& [text, value] : {
             Case{R"("\ud800")", "\uFFFD"},
             Case{R"("a\uDC00b")", "a\uFFFDb"},
             Case{R"("\ud800\ud800\ude00")", "\uFFFD\U00010200"},
             Case{R"("\ud83d\ude00")", "\U0001F600"},
             Case{R"("\ud800\u0041")", "\uFFFDA"},
             Case{R"("\ud800\\ude00")", "\uFFFD\\ude00"},
             Case{R"("\\ud800")", "\\ud800"},
             Case{R"("\\\ud800")", "\\\uFFFD"},
         }) {
        const auto parsed = parse_call_text<nlohmann::json>(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->get<std::string>(), value) << text;
    }
    const auto keyed = parse_call_text<nlohmann::json>(R"({"\udbff":1})");
    ASSERT_TRUE(keyed.has_value());
    EXPECT_TRUE(keyed->contains("\uFFFD"));
}

TEST(CallText, OtherFaultsAreNotJson) {
    for (const std::string_view text : {"", "not json", "[1,", R"("\u12")", "{} {}"}) {
        const auto parsed = parse_call_text<nlohmann::json>(text);
        ASSERT_FALSE(parsed.has_value()) << text;
        EXPECT_EQ(parsed.error(), CallTextFault::not_json) << text;
    }
}

}  // namespace
}  // namespace rx20::app
