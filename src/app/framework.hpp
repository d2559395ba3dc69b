// The seam between the command layer and the desktop framework that hosts it.
//
// `dispatch_invoke` (app/dispatch.hpp) is the one handler of every call. It sees the framework only
// through `Framework`: the managed `Service` with the text of its last snapshot, a bounded blocking
// pool that starts a thread whenever none is free, and the path resolver for the Downloads folder.
// `CoreFramework` (app/core_framework.hpp) implements them without a window (Service,
// `SnapshotText`, `BlockingPool`, the XDG lookup of downloads/); the shell, the headless host and the
// tests use it, so only the IPC bridge is the shell's own.
//
// When `dispatch_invoke` returns false the name matches no command, and the host rejects the call
// with `command_not_found_rejection(name)` (app/framework_texts.hpp).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/snapshot_text.hpp"
#include "device/service.hpp"

namespace rx20::app {

// One call from the front end. `resolve` takes the result's JSON text and `reject` the rejection's
// JSON text; exactly one of them is called, once, from any thread.
struct Invocation {
    std::string command;
    nlohmann::json arguments;
    std::function<void(std::string json)> resolve;
    std::function<void(std::string json)> reject;
};

// What the framework provides to the commands.
class Framework {
public:
    virtual ~Framework() = default;

    // The managed device service, alive for the whole run.
    virtual device::Service& service() = 0;

    // The last snapshot text of the service's state, kept for the polls that find it unchanged.
    virtual SnapshotText& snapshot_text() = 0;

    // Runs `work` on a pool thread that is started on demand; waits for a free thread only once the
    // pool's bound is reached. Throws `std::system_error` when no thread runs and none can start.
    virtual void spawn_blocking(std::function<void()> work) = 0;

    // The current user's Downloads folder, asked anew on every call, from any thread; nullopt when
    // none can be found.
    virtual std::optional<std::filesystem::path> download_directory() = 0;
};

}  // namespace rx20::app
