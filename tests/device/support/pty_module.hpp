// A scripted module at the far end of a pseudo-terminal. Its thread decodes our requests with
// the frame codec and answers them by a script; it can also report without pause or hang up.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/frame_codec.hpp"
#include "support/pty_pair.hpp"

namespace rx20::device::testing {

using protocol::Bytes;
using protocol::Frame;

// The raw writes that answer one request, written in order with a short pause between them,
// so that more than one write arrives split.
using Script = std::function<std::vector<Bytes>(const Frame& request)>;

// One encoded frame.
Bytes frame_bytes(std::uint8_t address, std::uint8_t command, const Bytes& payload);

// Answers nothing.
Script silent();

// Answers like the simulator's module at `address`, at once, with a card always present.
Script simulated_module(std::uint8_t address = 0);

// Answers the settings read like `simulated_module` and every other request with `other`.
Script settings_then(Script other, std::uint8_t address = 0);

class PtyModule {
public:
    explicit PtyModule(Script script = simulated_module());
    ~PtyModule();
    PtyModule(const PtyModule&) = delete;
    PtyModule& operator=(const PtyModule&) = delete;

    [[nodiscard]] const std::string& port_name() const { return pair_.name(); }

    void set_script(Script script);

    // Written by the module's thread at its next turn; returns once it has been written.
    void send(Bytes raw);

    // Sends `frame` over and over, a write every few milliseconds, each write ending inside the
    // next frame, so that a partial frame is always pending between two writes.
    void start_reporting(Bytes frame);
    // Completes the pending frame and stops; gives the number of whole frames sent.
    std::size_t stop_reporting();

    // Closes the module's end of the line, as when the adapter is unplugged.
    void hang_up();

    [[nodiscard]] std::vector<Frame> requests() const;
    // Waits (at most a few seconds) until `count` requests have arrived.
    bool wait_for_requests(std::size_t count) const;

private:
    void run();
    void serve_requests(const Bytes& input);
    void write_all(const Bytes& raw);
    void report_turn();
    bool reporting() const;

    PtyPair pair_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Script script_;
    std::deque<Bytes> outbox_;
    std::size_t queued_writes_ = 0;
    std::size_t done_writes_ = 0;
    std::vector<Frame> requests_;
    Bytes report_;
    std::size_t reports_sent_ = 0;
    bool reporting_ = false;
    bool report_half_pending_ = false;
    bool stop_reporting_requested_ = false;
    bool hang_up_requested_ = false;
    bool hung_up_ = false;
    std::atomic<bool> stop_{false};
    protocol::FrameDecoder decoder_;
    std::thread thread_;
};

}  // namespace rx20::device::testing
