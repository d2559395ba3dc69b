// The answer to one bridge call: settled once, from any thread, delivered on the main loop.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

namespace rx20::shell {

class PendingReply {
public:
    // Takes a reference to `reply` and `context` (the message's script context).
    static std::shared_ptr<PendingReply> create(WebKitScriptMessageReply* reply, JSCContext* context);
    ~PendingReply();
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // `json` is the JSON text of the result (resolve) or of the rejection value (reject). Only the
    // first call counts.
    void resolve(std::string json) { settle(true, std::move(json)); }
    void reject(std::string json) { settle(false, std::move(json)); }

private:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context) : reply_(reply), context_(context) {}
    void settle(bool ok, std::string json);

    std::atomic<WebKitScriptMessageReply*> reply_;
    JSCContext* context_;
};

}  // namespace rx20::shell
