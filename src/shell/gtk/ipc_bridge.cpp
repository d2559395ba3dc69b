/*
 * Takes each message the page posts through a series of checks and answers it exactly where it
 * stops. The text is measured, copied, charged to the call budget and parsed with the page's
 * address and the key; a failure at any of these steps returns an error message at once. A call
 * that passes gets a PendingReply and goes either to run_shell_command, which answers immediately,
 * or to the program's handler, which may answer later through the callbacks. The page's own close
 * request also goes through run_shell_command and so meets the same permission check.
 */
#include "shell/gtk/ipc_bridge.hpp"

#include <cstring>
#include <memory>
#include <optional>

#include "app/framework_texts.hpp"
#include "shell/common/bridge_message.hpp"
#include "shell/common/bridge_script.hpp"
#include "shell/common/call_budget.hpp"
#include "shell/gtk/pending_reply.hpp"

namespace rx20::shell {
namespace {

std::string json_text(const nlohmann::json& value) {
    // Invalid UTF-8 is replaced rather than thrown as an exception; -1 keeps the JSON on one line.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

using GText = std::unique_ptr<gchar, decltype(&g_free)>;

// The length of the posted text in UTF-16 code units, read without copying it; nullopt when the
// message is not text. Its UTF-8 form is at least as many bytes.
std::optional<double> posted_length(JSCValue* message) {
    if (!jsc_value_is_string(message)) {
        return std::nullopt;
    }
    JSCContext* context = jsc_value_get_context(message);
    // Asking the engine for the length avoids converting a huge text to UTF-8 just to find that it
    // is too large.
    g_autoptr(JSCValue) measure = jsc_context_evaluate(context, "(text) => text.length", -1);
    g_autoptr(JSCValue) length = jsc_value_function_call(measure, JSC_TYPE_VALUE, message, G_TYPE_NONE);
    return jsc_value_is_number(length) ? std::optional(jsc_value_to_double(length)) : std::nullopt;
}

struct PostedText {
    GText text{nullptr, g_free};
    std::size_t size = 0;
};

// The posted text, copied once and only when it may be within the size limit; the bridge script
// posts text only, so any other value reads as empty and is refused as a call without the key.
std::expected<PostedText, std::string> read_posted_text(JSCValue* message) {
    const auto length = posted_length(message);
    if (!length) {
        return PostedText{};
    }
    // A sure refusal, since UTF-8 never needs fewer bytes than UTF-16 units. The reverse does not
    // hold: 100 units of three-byte characters pass here as 100 but take 300 bytes, which is the
    // size recorded below.
    if (*length > static_cast<double>(app::max_call_bytes)) {
        return std::unexpected(too_large_refusal());
    }
    PostedText posted{GText(jsc_value_to_string(message), g_free)};
    posted.size = posted.text ? std::strlen(posted.text.get()) : 0;
    return posted;
}

}  // namespace

IpcBridge::IpcBridge(Parts parts, WebKitUserContentManager* content, WebKitWebView* view)
    : parts_(std::move(parts)), view_(view) {
    // The detail after "::" limits the signal to messages posted to this one handler name.
    const auto signal = "script-message-with-reply-received::" + std::string{bridge_handler_name};
    // The signals carry a bare pointer to this object, so it must stay at its address for as long
    // as either source can emit them.
    g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), this);
    g_signal_connect(view, "close", G_CALLBACK(on_page_close), this);
}

std::expected<nlohmann::json, std::string> IpcBridge::run_shell_command(ShellCommand command,
                                                                        const nlohmann::json& arguments) {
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
    // TRUE tells WebKit that the reply is taken care of, even when it is sent later.
    return TRUE;
}

void IpcBridge::answer(JSCValue* message, WebKitScriptMessageReply* reply) {
    const auto refuse = [reply](const std::string& text) {
        webkit_script_message_reply_return_error_message(reply, text.c_str());
    };
    auto posted = read_posted_text(message);
    if (!posted) {
        refuse(posted.error());
        return;
    }
    const auto held = budget_->hold(posted->size);
    if (!held) {
        refuse(held_calls_refusal(held_call_limits));
        return;
    }
    const char* page = webkit_web_view_get_uri(view_);
    const std::string_view text = posted->text ? std::string_view(posted->text.get(), posted->size) : "";
    auto call = read_bridge_message(text, page != nullptr ? page : "", parts_.key);
    // Frees the raw message before any command runs; the view in text dangles from here on and
    // must not be used again.
    posted = PostedText{};
    if (!call) {
        refuse(call.error());
        return;
    }
    const auto pending = PendingReply::create(reply, jsc_value_get_context(message));
    if (const auto shell_command = as_shell_command(call->command)) {
        const auto result = run_shell_command(*shell_command, call->arguments);
        result ? pending->resolve(json_text(*result)) : pending->reject(json_text(result.error()));
        return;
    }
    // Copied because the command is moved into the invocation, and the rejection below still needs
    // the name.
    const auto name = call->command;
    app::Invocation invocation{
        .command = std::move(call->command),
        .arguments = std::move(call->arguments),
        .resolve = [pending, held](std::string json) { held->release(); pending->resolve(std::move(json)); },
        .reject = [pending, held](std::string json) { held->release(); pending->reject(std::move(json)); },
    };
    if (!parts_.handler(parts_.managed, std::move(invocation))) {
        pending->reject(app::command_not_found_rejection(name));
    }
}

}  // namespace rx20::shell
