/*
 * Answers a script message from the page at most once. Settling takes the reply pointer out with
 * an exchange, so the first caller gets it and later ones find null and return. The winner passes
 * it to the default main context in a Delivery, whose callback sends the envelope and drops the
 * two references taken in create. If nobody settled, the destructor sends an empty envelope, which
 * only releases.
 */
#include "shell/pending_reply.hpp"

namespace rx20::shell {
namespace {

// Everything the main loop needs to answer the page; WebKit objects are touched only there.
struct Delivery {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string envelope;  // empty: release without answering
};

gboolean deliver(gpointer data) {
    auto* delivery = static_cast<Delivery*>(data);
    if (!delivery->envelope.empty()) {
        JSCValue* value = jsc_value_new_string(delivery->context, delivery->envelope.c_str());
        webkit_script_message_reply_return_value(delivery->reply, value);
        g_object_unref(value);
    }
    webkit_script_message_reply_unref(delivery->reply);
    g_object_unref(delivery->context);
    delete delivery;
    return G_SOURCE_REMOVE;
}

}  // namespace

std::shared_ptr<PendingReply> PendingReply::create(WebKitScriptMessageReply* reply, JSCContext* context) {
    webkit_script_message_reply_ref(reply);
    g_object_ref(context);
    return std::shared_ptr<PendingReply>(new PendingReply(reply, context));
}

PendingReply::~PendingReply() {
    if (auto* reply = reply_.exchange(nullptr)) {
        g_main_context_invoke(nullptr, deliver, new Delivery{reply, context_, {}});
    }
}

void PendingReply::settle(bool ok, std::string json) {
    auto* reply = reply_.exchange(nullptr);
    if (reply == nullptr) {
        return;
    }
    const std::string_view head = ok ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)";
    std::string envelope;
    // The 5 spare bytes cover `null` and the closing brace: an empty `json` gives
    // {"ok":true,"value":null}.
    envelope.reserve(head.size() + json.size() + 5);
    envelope += head;
    envelope += json.empty() ? "null" : json;
    envelope += '}';
    g_main_context_invoke(nullptr, deliver, new Delivery{reply, context_, std::move(envelope)});
}

}  // namespace rx20::shell
