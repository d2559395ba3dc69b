// The device link's front door: connect, execute and disconnect, each blocking its caller.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

#include "device/command_error.hpp"
#include "device/command_request.hpp"
#include "device/config.hpp"
#include "device/device_state.hpp"
#include "device/records.hpp"
#include "device/state_mutex.hpp"

namespace rx20::device {

class Service {
public:
    Service();
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    std::expected<ConnectionInfo, CommandError> connect(const Config& config);
    std::expected<CommandResult, CommandError> execute(const CommandRequest& request);
    std::expected<void, CommandError> disconnect();

    [[nodiscard]] const SharedState& state() const { return state_; }

private:
    struct WorkerSlot;
    using WorkerId = std::uint64_t;

    // Connect's steps under the worker-slot lock: stop the old worker, open, reset, start the new one.
    // Gives the new worker's id.
    std::expected<WorkerId, CommandError> start_connection(const Config& config);
    // With an id, the command goes only to that worker and the disconnect stops only that worker:
    // a connect's own first command and clean-up never reach a connection that replaced it.
    std::expected<CommandResult, CommandError> execute_on(std::optional<WorkerId> own, const CommandRequest& request);
    std::expected<void, CommandError> disconnect_worker(std::optional<WorkerId> own);

    SharedState state_;
    std::unique_ptr<WorkerSlot> slot_;
};

}  // namespace rx20::device
