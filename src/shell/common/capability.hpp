// The capability granted to the page (capabilities/*.json) and the permission table resolved
// from it, which decides every call of one of the shell's own commands.
#pragma once

#include <expected>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/common/permission_manifest.hpp"

namespace rx20::shell {

struct Capability {
    std::string identifier;
    std::vector<std::string> windows;
    std::vector<std::string> permissions;  // "<plugin>:default" or "<plugin>:allow-<command>"
};

std::expected<Capability, std::string> parse_capability(std::string_view json_text);

class PermissionTable {
public:
    // Fails when the capability names a permission that no plugin defines.
    static std::expected<PermissionTable, std::string> resolve(const Capability& capability,
                                                               std::span<const PluginManifest> plugins);

    // Whether the window labelled `window` may call `command` of `plugin`; the refusal is the text
    // that rejects the call.
    [[nodiscard]] std::expected<void, std::string> check(std::string_view window, std::string_view plugin,
                                                         std::string_view command) const;

    [[nodiscard]] std::size_t size() const { return allowed_.size(); }

private:
    PermissionTable() = default;
    std::string capability_;
    std::vector<std::string> windows_;
    std::set<std::string, std::less<>> allowed_;  // "<plugin>:<command>"
    std::span<const PluginManifest> plugins_;
};

}  // namespace rx20::shell
