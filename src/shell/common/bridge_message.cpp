/*
 * Admits or refuses a message posted on the bridge and extracts its command and arguments. The
 * cheap checks come first: the page address, then the key compared in the raw text, so that the
 * JSON parser runs only on messages that already showed the key. After parsing, the key is checked
 * again on the parsed object before the command and arguments are taken out.
 */
#include "shell/common/bridge_message.hpp"

#include "app/call_text.hpp"

namespace rx20::shell {
namespace {

constexpr std::string_view key_refusal = "The call does not carry this program's invoke key.";

// The bridge script writes the key first, so a message from anyone else is refused unread.
bool starts_with_key(std::string_view message_text, const InvokeKey& key) {
    constexpr std::string_view head = R"({"key":")";
    const std::size_t length = key.text().size();
    // The size check comes before the indexing and keeps it in range. The head has 8 characters,
    // so with a key of 4 the closing quote must stand at index 12, which also rules out a longer
    // key that begins with the right one.
    return message_text.starts_with(head) && message_text.size() > head.size() + length &&
           message_text[head.size() + length] == '"' && key.accepts(message_text.substr(head.size(), length));
}

std::string parse_refusal(app::CallTextFault fault) {
    switch (fault) {
        case app::CallTextFault::too_large:
            return too_large_refusal();
        case app::CallTextFault::too_deep:
            return "The call nests deeper than " + std::to_string(app::max_call_depth) + " levels.";
        case app::CallTextFault::too_many_values:
            return "The call holds more than " + std::to_string(app::max_call_values) + " JSON values.";
        // Shares the closing text, which also covers a value outside the enumeration.
        case app::CallTextFault::not_json: break;
    }
    return "The call is not a JSON object.";
}

}  // namespace

std::string too_large_refusal() {
    return "The call is larger than " + std::to_string(app::max_call_bytes) + " bytes.";
}

bool is_app_uri(std::string_view uri) {
    return uri.starts_with(app_origin) && uri.size() > app_origin.size() && uri[app_origin.size()] == '/';
}

std::expected<BridgeCall, std::string> read_bridge_message(std::string_view message_text, std::string_view page_uri,
                                                           const InvokeKey& key) {
    if (!is_app_uri(page_uri)) {
        return std::unexpected(std::string{"Calls are accepted only from the application's own pages."});
    }
    if (!starts_with_key(message_text, key)) {
        return std::unexpected(std::string{key_refusal});
    }
    auto parsed = app::parse_call_text<nlohmann::json>(message_text);
    if (!parsed) {
        return std::unexpected(parse_refusal(parsed.error()));
    }
    auto& message = *parsed;
    const auto call_key = message.find("key");
    // The raw check saw only the first member. JSON text can repeat "key", and a later one could
    // replace it in the parsed object, so the parsed value must pass too; the string test has to
    // precede get_ref, which throws on another type.
    if (call_key == message.end() || !call_key->is_string() || !key.accepts(call_key->get_ref<const std::string&>())) {
        return std::unexpected(std::string{key_refusal});
    }
    const auto command = message.find("cmd");
    if (command == message.end() || !command->is_string()) {
        return std::unexpected(std::string{"The call names no command."});
    }
    // Moving the arguments out leaves `command` valid, since it refers to a different member of
    // the same object.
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
    // "window:close" gives "window" and "close"; further colons stay in the command half. Both are
    // views into `name`.
    return ShellCommand{name.substr(0, colon), name.substr(colon + 1)};
}

}  // namespace rx20::shell
