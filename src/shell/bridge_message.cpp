/*
 * Checks a message posted by a page and splits it into a command name and an arguments object. The
 * checks run in a fixed order, page address, JSON form, key, then command and arguments, and the
 * first failure supplies the refusal text.
 */
#include "shell/bridge_message.hpp"

namespace rx20::shell {

bool is_app_uri(std::string_view uri) {
    // The slash is required so that a longer host name that merely begins with the origin does not
    // match.
    return uri.starts_with(app_origin) && uri.size() > app_origin.size() && uri[app_origin.size()] == '/';
}

std::expected<BridgeCall, std::string> read_bridge_message(std::string_view message_text, std::string_view page_uri,
                                                           const InvokeKey& key) {
    if (!is_app_uri(page_uri)) {
        return std::unexpected(std::string{"Calls are accepted only from the application's own pages."});
    }
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // catches.
    auto message = nlohmann::json::parse(message_text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        return std::unexpected(std::string{"The call is not a JSON object."});
    }
    const auto call_key = message.find("key");
    if (call_key == message.end() || !call_key->is_string() || !key.accepts(call_key->get_ref<const std::string&>())) {
        return std::unexpected(std::string{"The call does not carry this program's invoke key."});
    }
    const auto command = message.find("cmd");
    if (command == message.end() || !command->is_string()) {
        return std::unexpected(std::string{"The call names no command."});
    }
    // Missing and null arguments both become an empty object, so command handlers receive an
    // object either way.
    auto arguments = message.contains("args") ? std::move(message["args"]) : nlohmann::json::object();
    if (arguments.is_null()) {
        arguments = nlohmann::json::object();
    }
    if (!arguments.is_object()) {
        return std::unexpected(std::string{"The arguments of a call must be a JSON object."});
    }
    return BridgeCall{command->get<std::string>(), std::move(arguments)};
}

std::optional<ShellCommand> as_shell_command(std::string_view name) {
    const auto colon = name.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    // Only the first colon splits, and both halves are views into `name`, which must outlive them.
    return ShellCommand{name.substr(0, colon), name.substr(colon + 1)};
}

}  // namespace rx20::shell
