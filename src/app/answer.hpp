// Answering a call: a result resolves it with its JSON text, a `CommandError` rejects it with its
// {code, message} object and a plain text rejects it with a JSON string.
#pragma once

#include <expected>
#include <string_view>

#include "app/framework.hpp"
#include "app/json_records.hpp"
#include "device/command_error.hpp"

namespace rx20::app {

inline void resolve_null(Invocation& call) { call.resolve("null"); }

inline void reject_error(Invocation& call, const device::CommandError& error) {
    call.reject(command_error_json(error));
}

inline void reject_text(Invocation& call, std::string_view text) { call.reject(json_string(text)); }

// Resolves with the JSON text `write(value)`, or rejects with the error.
template <class T, class Write>
void answer(Invocation& call, const std::expected<T, device::CommandError>& outcome, Write write) {
    if (outcome) {
        call.resolve(write(*outcome));
    } else {
        reject_error(call, outcome.error());
    }
}

inline void answer(Invocation& call, const std::expected<void, device::CommandError>& outcome) {
    if (outcome) {
        resolve_null(call);
    } else {
        reject_error(call, outcome.error());
    }
}

}  // namespace rx20::app
