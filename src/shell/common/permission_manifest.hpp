// The commands that the shell itself offers to the page, by plugin, with each plugin's default
// permission set. A capability grants permissions named after these tables.
#pragma once

#include <span>
#include <string_view>

namespace rx20::shell {

struct PluginManifest {
    std::string_view plugin;
    std::span<const std::string_view> commands;
    std::span<const std::string_view> default_set;  // commands granted by "<plugin>:default"
};

std::span<const PluginManifest> shell_plugins();

}  // namespace rx20::shell
