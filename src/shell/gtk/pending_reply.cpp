/*
 * Turns the outcome of one page call into a JSON envelope and hands it to WebKit on the main loop.
 * Creation takes a reference to the reply and to its context. Settling and destruction both swap
 * the stored reply for null, and the one that gets the non-null pointer passes both references to
 * a posted task, which drops them. A later settle finds null and does nothing.
 */
#include "shell/gtk/pending_reply.hpp"

#include "shell/gtk/main_loop.hpp"

namespace rx20::shell {
namespace {

// Answers the page (an empty envelope releases the reply unanswered); on the main loop only, as
// WebKit objects may be touched only there.
void deliver(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& envelope) {
    if (!envelope.empty()) {
        JSCValue* value = jsc_value_new_string(context, envelope.c_str());
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
}

void deliver_on_main_loop(WebKitScriptMessageReply* reply, JSCContext* context, std::string envelope) {
    post_to_main_loop([reply, context, envelope = std::move(envelope)] { deliver(reply, context, envelope); });
}

}  // namespace

std::shared_ptr<PendingReply> PendingReply::create(WebKitScriptMessageReply* reply, JSCContext* context) {
    webkit_script_message_reply_ref(reply);
    g_object_ref(context);
    return std::shared_ptr<PendingReply>(new PendingReply(reply, context));
}

PendingReply::~PendingReply() {
    // Nobody settled the call, so the references still have to be given back, and on the main loop
    // too.
    if (auto* reply = reply_.exchange(nullptr)) {
        deliver_on_main_loop(reply, context_, {});
    }
}

void PendingReply::settle(bool ok, std::string json) {
    auto* reply = reply_.exchange(nullptr);
    if (reply == nullptr) {
        return;
    }
    const std::string_view head = ok ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)";
    std::string envelope;
    // The 5 is room for "null" and the closing brace, the longest tail when json is empty;
    // settle(true, "3") gives {"ok":true,"value":3}.
    envelope.reserve(head.size() + json.size() + 5);
    envelope += head;
    envelope += json.empty() ? "null" : json;
    envelope += '}';
    deliver_on_main_loop(reply, context_, std::move(envelope));
}

}  // namespace rx20::shell
