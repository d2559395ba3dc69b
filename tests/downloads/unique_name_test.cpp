/*
 * Tests how a taken file name is avoided: one function puts a number into a name, and another
 * offers such names in turn to a callback until it accepts one or the numbers run out.
 */
#include "downloads/unique_name.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace rx20::downloads {
namespace {

TEST(UniqueName, NumberedNames) {
    struct Case {
        const char* name;
        unsigned n;
        const char* numbered;
    };
    // The number goes before the last full stop, 0 leaves the name as it is, and a leading full
    // stop starts no extension.
    const Case cases[] = {
        {"rx20-logs-20261214T153526Z.log", 0, "rx20-logs-20261214T153526Z.log"},
        {"rx20-logs-20261214T153526Z.log", 1, "rx20-logs-20261214T153526Z (1).log"},
        {"a.b.log", 1, "a.b (1).log"},
        {"a.log", 999, "a (999).log"},
        {"notes", 2, "notes (2)"},
        {".profile", 1, ".profile (1)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbered_name(c.name, c.n), c.numbered) << c.name << ' ' << c.n;
    }
}

TEST(UniqueName, AnswersTheFirstNameTheTryTakesAndNothingWhenAllAreTaken) {
    const std::filesystem::path folder = "/downloads";
    unsigned tries = 0;
    const auto third = first_free_name(folder, "d.json", [&](const std::filesystem::path& path) -> std::optional<std::string> {
        // The tries are d.json, d (1).json and d (2).json, so the third carries the number 2.
        return ++tries == 3 ? std::optional(path.string()) : std::nullopt;
    });
    EXPECT_EQ(third, "/downloads/d (2).json");

    tries = 0;
    const auto none = first_free_name(folder, "d.json", [&](const std::filesystem::path&) -> std::optional<int> {
        ++tries;
        return std::nullopt;
    });
    EXPECT_FALSE(none.has_value());
    // One more than the highest number, because the plain name is tried first as number 0.
    EXPECT_EQ(tries, max_name_number + 1);
}

}  // namespace
}  // namespace rx20::downloads
