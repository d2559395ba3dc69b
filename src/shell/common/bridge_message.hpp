// Reading one message that the page posted on the IPC bridge.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/common/invoke_key.hpp"

namespace rx20::shell {

// The origin that serves the front end; the bridge answers calls from its top frame only.
inline constexpr std::string_view app_origin = "rx20://localhost";

struct BridgeCall {
    std::string command;
    nlohmann::json arguments;  // always an object
};

// The call in `message_text` (a JSON object {key, cmd, args}, the key written first) posted by the
// page at `page_uri`, or the refusal: another origin, a missing or wrong key (checked before the
// text is parsed), or a message that is too large, nested too deeply or malformed.
std::expected<BridgeCall, std::string> read_bridge_message(std::string_view message_text, std::string_view page_uri,
                                                           const InvokeKey& key);

// The refusal of a call larger than `app::max_call_bytes`.
std::string too_large_refusal();

// Splits "plugin:command" into its halves; names without a colon are the program's own commands.
struct ShellCommand {
    std::string_view plugin;
    std::string_view command;
};
std::optional<ShellCommand> as_shell_command(std::string_view name);

// True when `uri` lies in the application's origin.
bool is_app_uri(std::string_view uri);

}  // namespace rx20::shell
