#include "device/worker.hpp"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "device/answer_handler.hpp"
#include "device/catalogue.hpp"
#include "device/stored_settings.hpp"
#include "protocol/frame_codec.hpp"

namespace rx20::device {

namespace {

// Replies after which the worker ends and the connection closes.
bool closes_connection(const CommandError& error) {
    constexpr std::array<std::string_view, 5> closing{"timeout", "serial_error", "disconnected", "internal_error",
                                                      "uncertain_result"};
    return std::ranges::find(closing, error.code) != closing.end();
}

using Clock = std::chrono::steady_clock;
using protocol::DecodedItem;
using protocol::Frame;

constexpr std::string_view partial_frame_cleared = "发送前已清除静默后的残缺帧";
constexpr std::string_view worker_fault = "串口工作线程异常，连接已关闭";
constexpr std::string_view transmission_prefix = "发送 ";

// A read limited only by the transport's own read time-out.
constexpr auto unbounded_wait = std::chrono::microseconds::max();

template <class T>
std::unexpected<CommandError> fail(std::expected<T, CommandError>&& failed) {
    return std::unexpected(std::move(failed).error());
}

std::unexpected<CommandError> fail(Failure failure) { return std::unexpected(command_error(failure)); }

std::chrono::microseconds microseconds_of(Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::microseconds>(duration);
}

void pause(std::chrono::milliseconds duration) {
    if (duration > std::chrono::milliseconds::zero()) {
        std::this_thread::sleep_for(duration);
    }
}

// The deadline's error tells reads, which changed nothing, from commands that may have acted.
CommandError deadline_error(std::uint8_t code) {
    if (code == command::read_card_number || code == command::read_block) {
        return command_error(Failure::read_timeout);
    }
    if (code == command::read_configuration) {
        return command_error(Failure::settings_timeout);
    }
    return command_error(Failure::uncertain_timeout);
}

// Frames that carry card keys or a sector trailer are logged with a marker instead of their bytes.
std::string transmitted_hex(const CommandRequest& request, const protocol::Bytes& frame) {
    const bool hidden = request.command == command::load_keys ||
                        (request.command == command::write_block && is_sector_trailer(request.parameters[0]));
    return hidden ? std::string(hidden_key_frame_marker) : protocol::to_hex(frame);
}

// A successful set-address answer comes from the new address; every other answer from the old one.
std::uint8_t answering_address(const CommandRequest& request, std::uint8_t sent_to, const Frame& frame) {
    const bool moved = request.command == command::set_address && !frame.payload.empty() && frame.payload[0] == 0;
    return moved ? request.parameters[0] : sent_to;
}

void mark_disconnected(DeviceState& state) { state.connection.connected = false; }

class WorkerLoop {
public:
    WorkerLoop(Transport& transport, JobReceiver& jobs, const std::atomic<bool>& stop, StateMutex& state,
               std::chrono::milliseconds response_timeout)
        : transport_(transport), jobs_(jobs), stop_(stop), state_(state), response_timeout_(response_timeout) {}

    // Serves jobs and idles until the worker is to end.
    void run() {
        while (!stopping()) {
            auto job = jobs_.try_receive();
            if (!job) {
                if (job.error() == ReceiveRefusal::closed || !idle_step()) {
                    return;
                }
                continue;
            }
            if (!serve(*job)) {
                return;
            }
        }
    }

    void clear_decoder() { decoder_.clear(); }

private:
    [[nodiscard]] bool stopping() const { return stop_.load(); }

    // False when the read failed and the worker is to end.
    // A job that arrives meanwhile ends the idle read or pause early, so that it is taken at once.
    bool idle_step() {
        transport_.idle_turn(state_);
        auto count = read_once(unbounded_wait, jobs_.ready_fd());
        if (!count) {
            log_error(std::nullopt, port_error(count.error()).message);
            return false;
        }
        hand_over_unmatched(*count);
        if (const auto idle_pause = transport_.idle_pause(); idle_pause > std::chrono::milliseconds::zero()) {
            jobs_.wait_for_job(idle_pause);
        }
        return true;
    }

    // Carries out one job and replies; false when the reply ends the connection.
    bool serve(Job& job) {
        Reply reply = run_job(job.request);
        const bool ends = !reply && closes_connection(reply.error());
        if (!reply) {
            log_error(job.request.command, reply.error().message, ends);
        }
        job.reply.set_value(std::move(reply));  // a caller that has gone simply never reads it
        return !ends;
    }

    Reply run_job(const CommandRequest& request) {
        if (stopping()) {
            return fail(Failure::cancelled_by_stop);
        }
        if (auto quiet = wait_for_quiet_line(); !quiet) {
            return fail(std::move(quiet));
        }
        if (auto cleared = clear_partial_frame(); !cleared) {
            return fail(std::move(cleared));
        }
        auto address = check_stored_settings(request);
        if (!address) {
            return fail(std::move(address));
        }
        auto frame = protocol::build_frame(Frame{*address, request.command, request.parameters});
        if (!frame) {
            return std::unexpected(command_error(Failure::invalid_frame, frame.error()));
        }
        if (auto logged = log_transmission(request, *frame); !logged) {
            return fail(std::move(logged));
        }
        if (auto sent = transport_.send(*frame, request.command, state_); !sent) {
            return fail(std::move(sent));
        }
        return wait_for_answer(request, *address);
    }

    // Waits until no bytes have arrived for the quiet interval, decoding what comes meanwhile.
    std::expected<void, CommandError> wait_for_quiet_line() {
        const auto start = Clock::now();
        auto last_bytes = start;
        for (;;) {
            // Reading no longer than up to the next decision keeps the wait from overrunning it.
            const auto next_decision = std::min(last_bytes + quiet_interval, start + quiet_wait_limit);
            auto count = read_once(microseconds_of(next_decision - Clock::now()));
            if (!count) {
                return std::unexpected(port_error(count.error()));
            }
            if (*count > 0) {
                last_bytes = Clock::now();
                hand_over_unmatched(*count);
            }
            const auto now = Clock::now();
            if (!transport_.output_pending() && now - last_bytes >= quiet_interval) {
                return {};
            }
            if (now - start >= quiet_wait_limit) {
                return fail(Failure::line_busy);
            }
            pause(quiet_wait_pause);
            if (stopping()) {
                return fail(Failure::cancelled_by_stop);
            }
        }
    }

    // A partial frame left after the line fell quiet would swallow the start of the answer.
    std::expected<void, CommandError> clear_partial_frame() {
        if (decoder_.buffered() == 0) {
            return {};
        }
        decoder_.clear();
        auto locked = lock_state(state_);
        if (!locked) {
            return fail(std::move(locked));
        }
        push_log(**locked, Direction::system, std::nullopt, {}, partial_frame_cleared, Level::warning);
        return {};
    }

    // The address to send to, unless the stored settings refuse the request.
    std::expected<std::uint8_t, CommandError> check_stored_settings(const CommandRequest& request) {
        auto locked = read_state(state_);
        if (!locked) {
            return fail(std::move(locked));
        }
        if (auto refusal = stored_settings_refusal(**locked, request)) {
            return std::unexpected(std::move(*refusal));
        }
        return (*locked)->connection.address;
    }

    // Counted and logged before the write, so a frame that fails to leave is still in the log.
    std::expected<void, CommandError> log_transmission(const CommandRequest& request, const protocol::Bytes& frame) {
        auto locked = lock_state(state_);
        if (!locked) {
            return fail(std::move(locked));
        }
        DeviceState& state = **locked;
        state.stats.tx += 1;
        std::string message(transmission_prefix);
        message.append(command_name(request.command));
        push_log(state, Direction::tx, request.command, transmitted_hex(request, frame), message, Level::info);
        return {};
    }

    Reply wait_for_answer(const CommandRequest& request, std::uint8_t sent_to) {
        const auto start = Clock::now();
        const std::uint8_t expected_code = answer_code(request.command);
        std::optional<Reply> pending;
        for (;;) {
            if (stopping()) {
                return fail(Failure::stopped_while_waiting);
            }
            const auto waited = Clock::now() - start;
            if (waited >= response_timeout_) {
                return std::unexpected(deadline_error(request.command));
            }
            if (auto served = transport_.before_answer_read(state_); !served) {
                return fail(std::move(served));
            }
            auto count = read_once(microseconds_of(response_timeout_ - waited));
            if (!count) {
                return std::unexpected(command_io_error(request.command, count.error()));
            }
            for (DecodedItem& item : decode(*count)) {
                const Frame* frame = std::get_if<Frame>(&item);
                const bool matches = !pending && frame != nullptr && frame->command == expected_code &&
                                     frame->address == answering_address(request, sent_to, *frame);
                if (matches) {
                    pending = take_answer(request, std::move(item));
                } else {
                    handle_frame(state_, std::move(item), nullptr);
                }
            }
            if (pending) {
                return std::move(*pending);
            }
            pause(transport_.answer_pause());
        }
    }

    // The matching frame's reply, or none when the answer handler rejected its payload.
    std::optional<Reply> take_answer(const CommandRequest& request, DecodedItem item) {
        std::optional<CommandResult> result = handle_frame(state_, std::move(item), &request);
        if (!result) {
            return std::nullopt;
        }
        if (result->status == 0) {
            auto locked = lock_state(state_);
            if (!locked) {
                return Reply(fail(std::move(locked)));
            }
            apply_settings_update(**locked, request, *result);
        }
        return Reply(std::move(*result));
    }

    std::expected<std::size_t, PortError> read_once(std::chrono::microseconds max_wait, int wake_fd = -1) {
        buffer_.fill(0);
        return transport_.read(buffer_, max_wait, wake_fd);
    }

    std::vector<DecodedItem> decode(std::size_t count) {
        if (count == 0) {
            return {};
        }
        return protocol::decode_frames(decoder_, std::span<const std::uint8_t>(buffer_.data(), count));
    }

    // Items outside an answer wait, and those that do not answer it: reports, strays, damage.
    void hand_over_unmatched(std::size_t count) {
        for (DecodedItem& item : decode(count)) {
            handle_frame(state_, std::move(item), nullptr);
        }
    }

    // Logged under a plain lock: with a poisoned state there is nowhere to log to. A reply that
    // closes the connection marks it closed before it is sent, so that its caller never finds
    // the connection still open behind it.
    void log_error(std::optional<std::uint8_t> command, std::string_view message, bool closing = false) {
        if (auto locked = state_.lock()) {
            push_log(**locked, Direction::system, command, {}, message, Level::error);
            if (closing) {
                mark_disconnected(**locked);
            }
        }
    }

    Transport& transport_;
    JobReceiver& jobs_;
    const std::atomic<bool>& stop_;
    StateMutex& state_;
    const std::chrono::milliseconds response_timeout_;
    protocol::FrameDecoder decoder_;
    std::array<std::uint8_t, read_buffer_size> buffer_{};
};

// Runs the loop, then ends the connection: decoder, connected flag, queue, transport, in this order.
void worker_loop(std::unique_ptr<Transport> transport, JobReceiver jobs, const std::atomic<bool>& stop,
                 StateMutex& state, std::chrono::milliseconds response_timeout) {
    WorkerLoop loop(*transport, jobs, stop, state, response_timeout);
    loop.run();
    loop.clear_decoder();
    if (auto locked = state.lock()) {
        mark_disconnected(**locked);
    }
    jobs.release();
    transport.reset();
}

}  // namespace

void worker_main(WorkerInput input) {
    ::pthread_setname_np(::pthread_self(), worker_thread_name.data());
    const SharedState state = input.state;
    bool escaped = false;
    try {
        worker_loop(std::move(input.transport), std::move(input.jobs), *input.stop, *input.state,
                    input.response_timeout);
    } catch (...) {
        escaped = true;
    }
    auto locked = state->lock();
    if (!locked) {
        return;
    }
    mark_disconnected(**locked);
    if (escaped) {
        push_log(**locked, Direction::system, std::nullopt, {}, worker_fault, Level::error);
    }
}

}  // namespace rx20::device
