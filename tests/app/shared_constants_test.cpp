// The facts the front end knows too, read from the same files in constants/ that it imports: the
// native code must agree with every entry (dispatch.cpp checks at compile time that it answers no other).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dispatch.hpp"
#include "device/answer_handler.hpp"
#include "device/catalogue.hpp"
#include "support/seam.hpp"

namespace rx20::app {
namespace {

// An absent file leaves the stream unreadable, so parse throws and the test fails instead of
// comparing against nothing.
nlohmann::json constants(const std::string& name) {
    std::ifstream file(std::string(RX20_CONSTANTS_DIR) + "/" + name + ".json");
    return nlohmann::json::parse(file);
}

TEST(SharedConstants, CatalogueHoldsEveryModuleCommandOfTheFile) {
    const auto commands = constants("module_commands").at("commands");
    // Equal sizes, together with a successful lookup of each code below, rule out extra catalogue
    // entries as long as the codes in the file are distinct.
    ASSERT_EQ(device::catalogue.size(), commands.size());
    for (const auto& [key, entry] : commands.items()) {
        const auto code = entry.at("code").get<std::uint8_t>();
        const device::CommandSpec* spec = device::find_command(code);
        // Must be fatal, because the next lines dereference spec.
        ASSERT_NE(spec, nullptr) << key;
        EXPECT_EQ(spec->logName, entry.at("logName").get<std::string>()) << key;
        EXPECT_EQ(spec->parameterCount, entry.at("parameterCount").get<std::size_t>()) << key;
        // The answer code has to lead back to the name of its command, so that an answer is named
        // after what it answers.
        EXPECT_EQ(device::command_name(device::answer_code(code)), entry.at("logName").get<std::string>()) << key;
    }
}

TEST(SharedConstants, EveryNativeCommandOfTheFileIsDispatched) {
    const auto file = constants("native_commands");
    test_support::SeamFramework framework;
    for (const char* group : {"device", "desktop"}) {
        for (const auto& [name, purpose] : file.at(group).items()) {
            // call throws when the name is not taken. A rejected answer still passes, since every
            // command gets empty arguments here and only the dispatch is checked.
            EXPECT_NO_THROW(test_support::call(framework, name)) << name;
        }
    }
}

TEST(SharedConstants, ConfirmationSuffixesAreTheFiles) {
    const auto file = constants("confirmation_suffix");
    // Widening the bytes to int gives both sides the same type, and a mismatch prints as numbers.
    const auto bytes = [](const auto& suffix) { return std::vector<int>(suffix.begin(), suffix.end()); };
    EXPECT_EQ(bytes(device::confirmation_suffix::load_keys), file.at("loadKeys").get<std::vector<int>>());
    EXPECT_EQ(bytes(device::confirmation_suffix::set_address), file.at("setAddress").get<std::vector<int>>());
    EXPECT_EQ(bytes(device::confirmation_suffix::set_auto_mode), file.at("setAutoMode").get<std::vector<int>>());
}

TEST(SharedConstants, ReportPrefixIsTheFiles) {
    EXPECT_EQ(device::report_prefix, constants("log_texts").at("reportPrefix").get<std::string>());
}

}  // namespace
}  // namespace rx20::app
