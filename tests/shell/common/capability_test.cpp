/*
 * Checks the permission path from capability text to a verdict on one command: parse_capability
 * reads the JSON, PermissionTable::resolve turns its permission names into commands of
 * shell_plugins, and check answers for a window label, a plugin and a command. The MainCapability
 * tests run the capability embedded in the program through that path, and the CapabilityFile tests
 * feed small ones written by hand. A refusal carries its reason as text, and a command that was
 * not granted reads differently from one the shell does not offer.
 */
#include "shell/common/capability.hpp"

#include <gtest/gtest.h>

#include "shell/common/application_context.hpp"
#include "shell/common/embedded_resources.hpp"

namespace rx20::shell {
namespace {

// Reads the embedded capability anew at each call and moves the table out, so a test owns its
// table and shares no state with the others.
PermissionTable granted_table() {
    const auto capability = parse_capability(embedded_capability());
    EXPECT_TRUE(capability.has_value()) << capability.error();
    auto table = PermissionTable::resolve(*capability, shell_plugins());
    EXPECT_TRUE(table.has_value()) << table.error();
    return std::move(*table);
}

TEST(MainCapability, GrantsWhatTheFrontEndUsesForTheMainWindow) {
    const auto table = granted_table();
    const std::pair<std::string_view, std::string_view> granted[] = {
        {"window", "is_maximized"}, {"window", "is_fullscreen"},   {"window", "scale_factor"},
        {"window", "outer_position"}, {"window", "set_position"},  {"window", "start_dragging"},
        {"window", "minimize"},     {"window", "toggle_maximize"}, {"window", "unminimize"},
        {"window", "close"},        {"event", "listen"},           {"event", "unlisten"},
    };
    for (const auto& [plugin, command] : granted) {
        EXPECT_TRUE(table.check("main", plugin, command).has_value()) << plugin << ":" << command;
    }
    // Equal sizes close the list in the other direction: a grant added to the capability but not
    // listed here makes the table larger and fails the test.
    EXPECT_EQ(table.size(), std::size(granted));
}

TEST(MainCapability, RefusesWhatItDoesNotGrant) {
    const auto table = granted_table();
    // set_size is a command the shell offers, so the refusal names the capability that lacks it
    // and not an unknown command.
    EXPECT_EQ(table.check("main", "window", "set_size").error(),
              "The command window:set_size is not allowed for the window main: the capability main-capability "
              "does not grant it.");
    EXPECT_FALSE(table.check("main", "window", "set_title").has_value());
    EXPECT_FALSE(table.check("settings", "window", "minimize").has_value());
    // Window labels are compared with their case, so "Main" is not the window "main".
    EXPECT_FALSE(table.check("Main", "window", "minimize").has_value());
}

TEST(MainCapability, CommandsTheShellDoesNotOfferAreNotFound) {
    const auto table = granted_table();
    EXPECT_EQ(table.check("main", "window", "frobnicate").error(), "Command window:frobnicate not found");
    EXPECT_EQ(table.check("main", "tray", "set_icon").error(), "Command tray:set_icon not found");
    // Command names keep their case too: "minimize" is granted, "Minimize" is not.
    EXPECT_FALSE(table.check("main", "window", "Minimize").has_value());
}

TEST(ApplicationContext, BuildsTheOneWindowFromTheEmbeddedCapability) {
    const auto context = build_context(AssetTable{{}});
    ASSERT_TRUE(context.has_value()) << context.error();
    ASSERT_EQ(context->windows.size(), 1u);
    EXPECT_EQ(context->windows[0].label, "main");
    EXPECT_TRUE(context->permissions.check("main", "window", "close").has_value());
}

TEST(CapabilityFile, MalformedCapabilitiesAreRefused) {
    const std::string_view broken[] = {
        "",
        "[]",
        R"({"windows": ["main"], "permissions": []})",
        R"({"identifier": "", "windows": ["main"], "permissions": []})",
        R"({"identifier": "c", "permissions": []})",
        R"({"identifier": "c", "windows": "main", "permissions": []})",
        R"({"identifier": "c", "windows": ["main"], "permissions": [7]})",
    };
    for (const auto text : broken) {
        EXPECT_FALSE(parse_capability(text).has_value()) << text;
    }
}

TEST(CapabilityFile, UnknownPermissionsAreRefused) {
    for (const std::string permission :
         {"window:allow-frobnicate", "window:deny-close", "tray:default", "window", "window:allow-", "allow-close"}) {
        // Each permission stands alone in an otherwise valid capability, so the refusal can come
        // from nothing but its name.
        const Capability capability{"c", {"main"}, {permission}};
        EXPECT_FALSE(PermissionTable::resolve(capability, shell_plugins()).has_value()) << permission;
    }
}

TEST(CapabilityFile, AllowPermissionsNameCommandsWithDashes) {
    // The dashes after "allow-" become underscores: "window:allow-set-size" grants the command
    // set_size.
    const Capability capability{"c", {"main"}, {"window:allow-set-size"}};
    const auto table = PermissionTable::resolve(capability, shell_plugins()).value();
    EXPECT_TRUE(table.check("main", "window", "set_size").has_value());
    EXPECT_FALSE(table.check("main", "window", "is_maximized").has_value());
}

}  // namespace
}  // namespace rx20::shell
