/*
 * Receives the page's script messages and sees that they are answered. A message is first parsed
 * and checked against the page address and key, then goes either to the window commands, which
 * answer at once, or to the application's handler, which may answer later through two callbacks.
 * Both routes settle the same kind of pending reply. A close requested by the page takes the
 * window command route too, permission check included.
 */
#include "shell/ipc_bridge.hpp"

#include <memory>

#include "app/framework_texts.hpp"
#include "shell/bridge_message.hpp"
#include "shell/bridge_script.hpp"
#include "shell/pending_reply.hpp"

namespace rx20::shell {
namespace {

std::string json_text(const nlohmann::json& value) {
    // Compact output. Invalid UTF-8 is replaced instead of making dump throw, which matters
    // because this runs inside a GLib signal callback.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The bridge script posts text only; any other value is refused as a call without the key.
std::string message_text(JSCValue* message) {
    // The text is a fresh allocation that must be freed after copying; g_free accepts the null of
    // the other case.
    gchar* text = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
    std::string copy = text != nullptr ? text : "";
    g_free(text);
    return copy;
}

}  // namespace

// The signal detail after "::" limits the handler to messages for bridge_handler_name. Both
// signals hold this object as a raw pointer, so it must stay at its address while they can fire.
IpcBridge::IpcBridge(Parts parts, WebKitUserContentManager* content, WebKitWebView* view)
    : parts_(std::move(parts)), view_(view) {
    const auto signal = "script-message-with-reply-received::" + std::string{bridge_handler_name};
    g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), this);
    g_signal_connect(view, "close", G_CALLBACK(on_page_close), this);
}

std::expected<nlohmann::json, std::string> IpcBridge::run_shell_command(ShellCommand command,
                                                                        const nlohmann::json& arguments) {
    // The check comes before the command runs, so a denied one has no effect on the window.
    if (auto allowed = parts_.permissions.check(parts_.window_label, command.plugin, command.command); !allowed) {
        return std::unexpected(std::move(allowed.error()));
    }
    return parts_.window_commands.run(command, arguments);
}

void IpcBridge::on_page_close(WebKitWebView*, gpointer self) {
    (void)static_cast<IpcBridge*>(self)->run_shell_command({"window", "close"}, nlohmann::json::object());
}

gboolean IpcBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self) {
    static_cast<IpcBridge*>(self)->answer(message, reply);
    return TRUE;
}

void IpcBridge::answer(JSCValue* message, WebKitScriptMessageReply* reply) {
    // The address is null until the view has one; an empty string then stands in for it.
    const char* page = webkit_web_view_get_uri(view_);
    auto call = read_bridge_message(message_text(message), page != nullptr ? page : "", parts_.key);
    if (!call) {
        // A call that fails the check gets WebKit's own error reply, not the ok/error envelope,
        // and no pending reply is created.
        webkit_script_message_reply_return_error_message(reply, call.error().c_str());
        return;
    }
    const auto pending = PendingReply::create(reply, jsc_value_get_context(message));
    if (const auto shell_command = as_shell_command(call->command)) {
        const auto result = run_shell_command(*shell_command, call->arguments);
        result ? pending->resolve(json_text(*result)) : pending->reject(json_text(result.error()));
        return;
    }
    // Copied because the command is moved into the invocation below, yet a refusal still needs its
    // name.
    const auto name = call->command;
    app::Invocation invocation{
        .command = std::move(call->command),
        .arguments = std::move(call->arguments),
        .resolve = [pending](std::string json) { pending->resolve(std::move(json)); },
        .reject = [pending](std::string json) { pending->reject(std::move(json)); },
    };
    // False means no such command. The local pointer still holds the reply here, and the rejection
    // has no effect if a callback has already settled it.
    if (!parts_.handler(parts_.managed, std::move(invocation))) {
        pending->reject(app::command_not_found_rejection(name));
    }
}

}  // namespace rx20::shell
