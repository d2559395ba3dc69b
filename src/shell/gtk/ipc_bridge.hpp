// The native end of the page's message channel: checks each call (origin, invoke key, capability)
// and hands it to the shell's own commands or to the program's invoke handler. The page's
// `window.close()` takes the same capability check as its "window:close" call.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "app/framework.hpp"
#include "shell/common/bridge_message.hpp"
#include "shell/common/call_budget.hpp"
#include "shell/common/capability.hpp"
#include "shell/common/invoke_key.hpp"
#include "shell/gtk/window_commands.hpp"

namespace rx20::shell {

// The program's handler of its own commands; false when the name matches none of them.
using InvokeHandler = std::function<bool(app::Framework&, app::Invocation)>;

class IpcBridge {
public:
    struct Parts {
        const InvokeKey& key;
        const PermissionTable& permissions;
        std::string window_label;
        WindowCommands& window_commands;
        app::Framework& managed;
        InvokeHandler handler;
    };

    // Starts answering the calls that pages of `view` post to `content`.
    IpcBridge(Parts parts, WebKitUserContentManager* content, WebKitWebView* view);
    IpcBridge(const IpcBridge&) = delete;
    IpcBridge& operator=(const IpcBridge&) = delete;

    // Runs one of the shell's own commands when the capability grants it to this window; the refusal
    // or failure is a text.
    std::expected<nlohmann::json, std::string> run_shell_command(ShellCommand command,
                                                                 const nlohmann::json& arguments);

private:
    static void on_page_close(WebKitWebView*, gpointer self);
    static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self);
    void answer(JSCValue* message, WebKitScriptMessageReply* reply);

    Parts parts_;
    WebKitWebView* view_;
    std::shared_ptr<CallBudget> budget_ = CallBudget::create(held_call_limits);
};

}  // namespace rx20::shell
