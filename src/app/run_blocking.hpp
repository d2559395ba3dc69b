// The command layer's one way to run blocking work: the body runs on the framework's blocking pool
// and its result goes to `done` on that thread. A body that throws, or that cannot be started,
// gives "internal_error" "Background task could not finish"; the cause is dropped.
#pragma once

#include <expected>
#include <memory>
#include <utility>

#include "app/framework.hpp"
#include "device/command_error.hpp"

namespace rx20::app {

template <class T>
using Outcome = std::expected<T, device::CommandError>;

template <class Body>
auto run_guarded(Body& body) -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        return std::unexpected(device::command_error(device::Failure::background_task));
    }
}

// `Body` returns an `Outcome<T>`; `Done` takes it. Both are moved, never copied (a `Done` holds the
// call with its arguments), yet must be copyable for the pool's `std::function`.
template <class Body, class Done>
void run_blocking(Framework& framework, Body body, Done done) {
    auto shared_done = std::make_shared<Done>(std::move(done));
    try {
        framework.spawn_blocking(
            [body = std::move(body), shared_done]() mutable { (*shared_done)(run_guarded(body)); });
    } catch (...) {
        (*shared_done)(std::unexpected(device::command_error(device::Failure::background_task)));
    }
}

}  // namespace rx20::app
