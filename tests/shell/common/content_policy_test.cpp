/*
 * Pins the release content policy: the text is split into its directives and compared, as an
 * ordered list, with the expected one. Any directive added, dropped, changed or moved fails the
 * comparison.
 */
#include "shell/common/content_policy.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rx20::shell {
namespace {

// Splits at "; ": for "a; b" the separator is found at 1, "a" is taken, the start moves to 3, and
// "b" is taken as the rest.
std::vector<std::string> directives(std::string_view policy) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= policy.size()) {
        const auto end = policy.find("; ", start);
        out.emplace_back(policy.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 2;
    }
    return out;
}

TEST(ContentPolicy, DirectivesInTheirFixedOrder) {
    EXPECT_EQ(directives(release_content_policy()),
              (std::vector<std::string>{"default-src 'self'", "img-src 'self' data:",
                                        "style-src 'self' 'unsafe-inline'", "font-src 'self' data:",
                                        "connect-src 'none'", "script-src 'self'", "object-src 'none'",
                                        "base-uri 'none'", "form-action 'none'"}));
}

TEST(ContentPolicy, IsOneHeaderLine) {
    const auto policy = release_content_policy();
    // A line break inside a header value would end the header early.
    EXPECT_EQ(policy.find_first_of("\r\n"), std::string_view::npos);
    EXPECT_FALSE(policy.ends_with(";"));
}

}  // namespace
}  // namespace rx20::shell
