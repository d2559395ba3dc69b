/*
 * Turns the capability's JSON into a set of "plugin:command" keys and answers calls against it.
 * parse_capability checks only the shape of the JSON; resolve then matches every permission to the
 * plugin manifests and fails at the first one it cannot match, so no partly filled table is
 * returned. check uses both the key set and the manifests, since the manifests tell a command that
 * does not exist from one that was not granted.
 */
#include "shell/common/capability.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace rx20::shell {
namespace {

// The result points into the array behind `plugins`, so it lasts only as long as that array; null
// means no plugin has the name.
const PluginManifest* find_plugin(std::span<const PluginManifest> plugins, std::string_view name) {
    const auto found = std::ranges::find(plugins, name, &PluginManifest::plugin);
    return found == plugins.end() ? nullptr : &*found;
}

bool offers(const PluginManifest& plugin, std::string_view command) {
    return std::ranges::find(plugin.commands, command) != plugin.commands.end();
}

// Permissions spell commands with hyphens and the manifests with underscores, so "set-size"
// becomes "set_size". A name already written with underscores passes unchanged.
std::string permission_command(std::string_view allowed) {
    std::string command{allowed};
    std::ranges::replace(command, '-', '_');
    return command;
}

std::expected<std::vector<std::string>, std::string> string_list(const nlohmann::json& document,
                                                                 const char* key) {
    const auto found = document.find(key);
    if (found == document.end() || !found->is_array()) {
        return std::unexpected(std::string{"the capability has no list \""} + key + "\"");
    }
    std::vector<std::string> items;
    for (const auto& item : *found) {
        if (!item.is_string()) {
            return std::unexpected(std::string{"the capability's list \""} + key + "\" holds a non-text");
        }
        items.push_back(item.get<std::string>());
    }
    return items;
}

}  // namespace

std::expected<Capability, std::string> parse_capability(std::string_view json_text) {
    // The last argument turns exceptions off: malformed text yields a discarded value, which the
    // next test catches.
    const auto document = nlohmann::json::parse(json_text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::unexpected(std::string{"the capability is not a JSON object"});
    }
    const auto identifier = document.find("identifier");
    if (identifier == document.end() || !identifier->is_string() || identifier->get<std::string>().empty()) {
        return std::unexpected(std::string{"the capability has no identifier"});
    }
    auto windows = string_list(document, "windows");
    if (!windows) {
        return std::unexpected(windows.error());
    }
    auto permissions = string_list(document, "permissions");
    if (!permissions) {
        return std::unexpected(permissions.error());
    }
    return Capability{identifier->get<std::string>(), std::move(*windows), std::move(*permissions)};
}

std::expected<PermissionTable, std::string> PermissionTable::resolve(const Capability& capability,
                                                                     std::span<const PluginManifest> plugins) {
    PermissionTable table;
    table.capability_ = capability.identifier;
    table.windows_ = capability.windows;
    // Only the span is kept, not the manifests, so their array must outlive the table.
    table.plugins_ = plugins;
    for (const auto& permission : capability.permissions) {
        const auto colon = permission.find(':');
        // Without a colon the plugin stays null and the permission ends in the error below.
        // "window:allow-set-size" splits into "window" and "allow-set-size"; dropping the six
        // characters of "allow-" leaves "set-size", stored as "window:set_size".
        const auto* plugin =
            colon == std::string::npos ? nullptr : find_plugin(plugins, std::string_view{permission}.substr(0, colon));
        const auto rest = colon == std::string::npos ? std::string_view{} : std::string_view{permission}.substr(colon + 1);
        if (plugin != nullptr && rest == "default") {
            // A command granted both here and by its own "allow-" entry is stored once, as the
            // keys form a set.
            for (const auto command : plugin->default_set) {
                table.allowed_.insert(std::string{plugin->plugin} + ":" + std::string{command});
            }
            continue;
        }
        if (plugin != nullptr && rest.starts_with("allow-") && offers(*plugin, permission_command(rest.substr(6)))) {
            table.allowed_.insert(std::string{plugin->plugin} + ":" + permission_command(rest.substr(6)));
            continue;
        }
        return std::unexpected("the capability " + capability.identifier + " names the unknown permission " +
                               permission);
    }
    return table;
}

std::expected<void, std::string> PermissionTable::check(std::string_view window, std::string_view plugin,
                                                        std::string_view command) const {
    // Existence is tested before the grant, so an unknown command gets "not found" whichever
    // window asks.
    const auto* manifest = find_plugin(plugins_, plugin);
    if (manifest == nullptr || !offers(*manifest, command)) {
        return std::unexpected("Command " + std::string{plugin} + ":" + std::string{command} + " not found");
    }
    // Labels are compared whole, with no wildcards: "*" in the list would match only a window
    // labelled "*".
    const bool window_granted = std::ranges::find(windows_, window) != windows_.end();
    const auto key = std::string{plugin} + ":" + std::string{command};
    if (!window_granted || !allowed_.contains(key)) {
        return std::unexpected("The command " + key + " is not allowed for the window " + std::string{window} +
                               ": the capability " + capability_ + " does not grant it.");
    }
    return {};
}

}  // namespace rx20::shell
