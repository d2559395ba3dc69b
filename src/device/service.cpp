/*
 * Runs one device connection at a time, with a worker thread that owns the transport and takes its
 * commands from a job queue. Connecting checks the settings, replaces the old worker, and sends a
 * first command that reads the device's configuration; executing queues a job and blocks on its
 * future until the worker replies. The slot mutex guards which worker is current, and the state
 * mutex guards the record shared with the worker. Where both are needed, the slot is locked first
 * and the state second.
 */
#include "device/service.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "device/catalogue.hpp"
#include "device/job_queue.hpp"
#include "device/serial_port.hpp"
#include "device/serial_transport.hpp"
#include "device/simulated_transport.hpp"
#include "device/simulator.hpp"
#include "device/worker.hpp"

namespace rx20::device {

namespace {

constexpr std::string_view simulator_port_name = "RX-20 Simulator";
constexpr std::string_view port_connected = "串口已连接 · 8N1";
constexpr std::string_view simulator_connected = "模拟设备已连接";
constexpr std::string_view connection_closed = "连接已关闭";
// Both bounds are inclusive: 100 and 15000 pass, 99 and 15001 are refused.
constexpr std::uint64_t min_timeout_ms = 100;
constexpr std::uint64_t max_timeout_ms = 15000;
constexpr std::size_t max_port_name_bytes = 256;

// The handle of one connection's worker thread; `id` tells one connection's worker from another's.
struct Worker {
    // Ids start at 1 and are not reused within a service, because the counter lives in the slot
    // and not in the worker.
    std::uint64_t id = 0;
    JobSender jobs;
    StopFlag stop;
    // Must be joined before the Worker is destroyed, since destroying a joinable std::thread
    // terminates the program; stop_worker does this.
    std::thread thread;
};

// Turns a lock that cannot be had into a poisoned_lock error. On success the guard moves to the
// caller, so the mutex stays locked for as long as the returned value lives.
template <class T>
std::expected<typename PoisonableMutex<T>::Guard, CommandError> lock_or_fail(PoisonableMutex<T>& mutex) {
    auto guard = mutex.lock();
    if (!guard) {
        return std::unexpected(command_error(Failure::poisoned_lock));
    }
    return std::move(*guard);
}

// The white space that the front end's trim removes (ECMAScript WhiteSpace and LineTerminator), in UTF-8.
constexpr std::array<std::string_view, 25> trimmed_spaces{
    "\t",     "\n",     "\v",     "\f",     "\r",     " ",       "\u00A0", "\u1680", "\u2000",
    "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
    "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF",
};

// Strips one listed space after another from the front and gives up at the first byte sequence
// that starts with none of them. Empty text counts as blank. The entries differ in length: a plain
// space followed by U+3000 takes two turns, removing one byte and then three.
bool blank(std::string_view text) {
    while (!text.empty()) {
        const auto space =
            std::ranges::find_if(trimmed_spaces, [text](std::string_view s) { return text.starts_with(s); });
        if (space == trimmed_spaces.end()) {
            return false;
        }
        text.remove_prefix(space->size());
    }
    return true;
}

// A name that is blank, too long, or holds a NUL (which would cut the name the device is opened by).
bool unusable_port_name(std::string_view name) {
    // The length is counted in bytes, not characters: 256 bytes pass and 257 do not, and a Chinese
    // character usually takes three.
    return blank(name) || name.size() > max_port_name_bytes || name.find('\0') != std::string_view::npos;
}

// The first check of a connection's settings that fails; nothing is logged for it.
std::optional<CommandError> config_refusal(const Config& config) {
    // The product mode matters only to the simulator and the port name only to a real device, so
    // each is checked just for its own kind of connection.
    if (config.simulation && config.simulationProductMode > max_product_mode) {
        return command_error(Failure::invalid_product);
    }
    if (config.profile != "current" && config.profile != "full") {
        return command_error(Failure::invalid_profile);
    }
    if (config.baudRate != SerialPort::baud_rate) {
        return command_error(Failure::invalid_baud);
    }
    if (config.timeoutMs < min_timeout_ms || config.timeoutMs > max_timeout_ms) {
        return command_error(Failure::invalid_timeout);
    }
    if (!config.simulation && unusable_port_name(config.port)) {
        return command_error(Failure::invalid_port);
    }
    return std::nullopt;
}

// Stops and joins the worker in the (locked) slot, leaving the slot empty.
void stop_worker(std::optional<Worker>& slot) {
    // The slot is emptied before the join, and the local copy keeps the thread handle and the
    // queue's sender alive until the worker has ended.
    std::optional<Worker> worker = std::exchange(slot, std::nullopt);
    if (!worker) {
        return;
    }
    // The flag has to go up before the join, which blocks until worker_main returns.
    worker->stop->store(true);
    worker->thread.join();
}

// Converts the port's error and logs its message on the way. If the state cannot be locked, only
// the log entry is lost and the caller still gets the open error.
CommandError report_open_error(StateMutex& state, const PortError& error) {
    CommandError failure = port_error(error);
    if (auto locked = state.lock()) {
        push_log(**locked, Direction::system, std::nullopt, {}, failure.message, Level::error);
    }
    return failure;
}

// begin_connection has already marked the connection as up by the time the thread is started, so
// the mark is taken back here; otherwise the state would show a connection without a worker.
CommandError fail_worker_start(StateMutex& state, const std::system_error& error) {
    if (auto locked = state.lock()) {
        (*locked)->connection.connected = false;
    }
    return command_error(Failure::worker_start_failed, error.code().message());
}

// Builds the simulator from the configured address and product mode, or opens and clears the real
// port. The result is handed to the worker, which then owns it.
std::expected<std::unique_ptr<Transport>, CommandError> open_transport(const Config& config, StateMutex& state) {
    if (config.simulation) {
        return std::make_unique<SimulatedTransport>(Simulator(config.address, config.simulationProductMode));
    }
    auto port = SerialPort::open(config.port);
    if (!port) {
        return std::unexpected(report_open_error(state, port.error()));
    }
    // Clearing comes before the worker's first read, so bytes left over from earlier traffic are
    // not taken for answers.
    if (auto cleared = port->clear_buffers(); !cleared) {
        return std::unexpected(port_error(cleared.error()));
    }
    return std::make_unique<SerialTransport>(std::move(*port));
}

// Resets the state for a new connection; the log book and the counters stay.
void begin_connection(DeviceState& state, ConnectionInfo connection) {
    // Copied before the move below, so that the log entry at the end does not read from a
    // moved-from record.
    const bool simulation = connection.simulation;
    state.connection = std::move(connection);
    state.lastCard.reset();
    state.simulationCardPresent = true;
    state.simulationUid = default_simulation_uid;
    state.autoMode.reset();
    state.autoBlock.reset();
    state.configuration.reset();
    push_log(state, Direction::system, std::nullopt, {}, simulation ? simulator_connected : port_connected,
             Level::success);
}

}  // namespace

// Holding `worker` locked keeps connects, disconnects and the queuing of jobs from overlapping.
// `last_id` outlasts the single workers, which lets a caller tell its own worker from a successor.
struct Service::WorkerSlot {
    PoisonableMutex<std::optional<Worker>> worker;
    std::atomic<std::uint64_t> last_id = 0;
};

// The state is a shared pointer because each worker thread receives its own reference to it.
Service::Service() : state_(std::make_shared<StateMutex>()), slot_(std::make_unique<WorkerSlot>()) {}

// The worker is stopped and joined here, before the slot that holds its thread handle goes away.
Service::~Service() {
    if (auto slot = slot_->worker.lock()) {
        stop_worker(**slot);
    }
}

// A connection counts as made only when the device has answered the configuration read, so this
// blocks for the opening and for that first exchange. The slot lock is free between the two steps,
// which is why the id is carried along.
std::expected<ConnectionInfo, CommandError> Service::connect(const Config& config) {
    if (auto refusal = config_refusal(config)) {
        return std::unexpected(std::move(*refusal));
    }
    auto started = start_connection(config);
    if (!started) {
        return std::unexpected(std::move(started).error());
    }
    const WorkerId own = *started;
    auto settings =
        execute_on(own, CommandRequest{.command = command::read_configuration, .parameters = {}, .confirmedWrite = false});
    // A lost reply and an answer with a non-zero status both undo the connection. The worker is
    // stopped first and the cause reported afterwards; if the stopping itself fails, that error is
    // returned instead.
    if (!settings || settings->status != 0) {
        // A later connect may have replaced this connection by now; its worker is left running.
        if (auto closed = disconnect_worker(own); !closed) {
            return std::unexpected(std::move(closed).error());
        }
        if (!settings) {
            return std::unexpected(std::move(settings).error());
        }
        return std::unexpected(command_error(Failure::configuration_failed, settings->message));
    }
    auto locked = read_state(*state_);
    if (!locked) {
        return std::unexpected(std::move(locked).error());
    }
    // The settings answer may have changed the address, so the state's record is the one returned.
    return (*locked)->connection;
}

// The slot stays locked from the first line to the last, so other callers wait and find either the
// new worker or an empty slot, not a half-made connection.
std::expected<Service::WorkerId, CommandError> Service::start_connection(const Config& config) {
    auto slot = lock_or_fail(slot_->worker);
    if (!slot) {
        return std::unexpected(std::move(slot).error());
    }
    // The old worker has to end before the port is opened: ports are taken exclusively, so
    // reconnecting to the same one would fail while the old transport still held it.
    stop_worker(**slot);
    {
        // Marked as down before opening, so that after a failed open execute_on answers
        // not_connected.
        auto locked = lock_state(*state_);
        if (!locked) {
            return std::unexpected(std::move(locked).error());
        }
        (*locked)->connection.connected = false;
    }
    // No state lock is held here, because open_transport takes it itself to log a failed open.
    auto transport = open_transport(config, *state_);
    if (!transport) {
        return std::unexpected(std::move(transport).error());
    }
    {
        auto locked = lock_state(*state_);
        if (!locked) {
            return std::unexpected(std::move(locked).error());
        }
        // The record is reset before the thread exists, so the new worker starts with the state of
        // its own connection and not with its predecessor's.
        begin_connection(**locked, ConnectionInfo{
                                       .connected = true,
                                       .simulation = config.simulation,
                                       .port = config.simulation ? std::string(simulator_port_name) : config.port,
                                       .baudRate = SerialPort::baud_rate,
                                       .address = config.address,
                                       .profile = config.profile,
                                   });
    }
    auto [sender, receiver] = new_job_queue();
    // One flag shared by two owners: the worker gets a copy of the pointer, and the slot keeps the
    // other for stop_worker.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const WorkerId id = ++slot_->last_id;
    // std::thread throws system_error when no thread can be started. The slot is assigned only
    // after that, so it remains empty on failure.
    try {
        std::thread thread(worker_main, WorkerInput{
                                            .jobs = std::move(receiver),
                                            .stop = stop,
                                            .state = state_,
                                            .transport = std::move(*transport),
                                            .response_timeout = std::chrono::milliseconds(config.timeoutMs),
                                        });
        **slot = Worker{.id = id, .jobs = std::move(sender), .stop = std::move(stop), .thread = std::move(thread)};
    } catch (const std::system_error& error) {
        return std::unexpected(fail_worker_start(*state_, error));
    }
    return id;
}

// Without an id the command goes to whichever worker is current.
std::expected<CommandResult, CommandError> Service::execute(const CommandRequest& request) {
    return execute_on(std::nullopt, request);
}

// Works in two phases: under the slot lock it checks the connection and queues the job, then
// without the lock it waits for the reply.
std::expected<CommandResult, CommandError> Service::execute_on(std::optional<WorkerId> own,
                                                               const CommandRequest& request) {
    if (auto valid = validate_request(request); !valid) {
        return std::unexpected(std::move(valid).error());
    }
    // The promise travels inside the job and the future stays here. If the job is destroyed
    // unanswered, the broken promise wakes the waiting caller with a future_error.
    std::promise<Reply> promise;
    std::future<Reply> reply = promise.get_future();
    {
        // This scope must end before reply.get(). With the slot still locked, a disconnect could
        // not stop the worker until the reply had come.
        auto slot = lock_or_fail(slot_->worker);
        if (!slot) {
            return std::unexpected(std::move(slot).error());
        }
        bool connected = false;
        {
            auto locked = read_state(*state_);
            if (!locked) {
                return std::unexpected(std::move(locked).error());
            }
            connected = (*locked)->connection.connected;
        }
        if (!connected) {
            return std::unexpected(command_error(Failure::not_connected));
        }
        std::optional<Worker>& worker = **slot;
        if (!worker) {
            return std::unexpected(command_error(Failure::no_worker));
        }
        if (own && worker->id != *own) {  // the connection was replaced before its first command
            return std::unexpected(command_error(Failure::reply_lost));
        }
        // A full queue refuses the job at once, so the caller gets queue_full rather than a wait
        // for room.
        if (auto offered = worker->jobs.try_send(Job{request, std::move(promise)}); !offered) {
            return std::unexpected(
                command_error(offered.error() == SendRefusal::full ? Failure::queue_full : Failure::queue_closed));
        }
    }
    try {
        return reply.get();
    } catch (const std::future_error&) {  // the worker ended and destroyed the queued job
        return std::unexpected(command_error(Failure::reply_lost));
    }
}

std::expected<void, CommandError> Service::disconnect() { return disconnect_worker(std::nullopt); }

// Does nothing when the given id is no longer current. If connect A started worker 3 and connect B
// replaced it with worker 4, A's clean-up finds 4 and leaves it running.
std::expected<void, CommandError> Service::disconnect_worker(std::optional<WorkerId> own) {
    auto slot = lock_or_fail(slot_->worker);
    if (!slot) {
        return std::unexpected(std::move(slot).error());
    }
    if (own && (!**slot || (**slot)->id != *own)) {
        return {};  // that worker has already been stopped by a later connect or a disconnect
    }
    // Noted before the flag is cleared, so that closing is logged only for a connection that was
    // up; a second disconnect adds no entry.
    bool was_connected = false;
    {
        auto locked = read_state(*state_);
        if (!locked) {
            return std::unexpected(std::move(locked).error());
        }
        was_connected = (*locked)->connection.connected;
    }
    // The state lock is released before this join, because the worker shares the state and might
    // need the lock in order to finish.
    stop_worker(**slot);
    auto locked = lock_state(*state_);
    if (!locked) {
        return std::unexpected(std::move(locked).error());
    }
    (*locked)->connection.connected = false;
    if (was_connected) {
        push_log(**locked, Direction::system, std::nullopt, {}, connection_closed, Level::info);
    }
    return {};
}

}  // namespace rx20::device
