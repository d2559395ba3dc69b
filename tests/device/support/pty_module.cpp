/*
 * Plays the device at the far end of the line from one background thread, which reads requests,
 * runs the current script on them and writes what it returns. Test threads leave orders under the
 * mutex, such as raw bytes, a start or stop of reporting or a hang-up, and wait on one condition
 * variable until the thread has carried them out. A turn of the loop takes a hang-up first, then
 * input, queued writes and the running report.
 */
#include "support/pty_module.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <variant>

#include "device/catalogue.hpp"
#include "device/simulator.hpp"

namespace rx20::device::testing {

namespace {

constexpr auto turn = std::chrono::milliseconds(4);
constexpr auto report_turn_time = std::chrono::milliseconds(1);  // far below the 30 ms of a quiet line
constexpr auto split_pause = std::chrono::milliseconds(3);
constexpr auto wait_limit = std::chrono::seconds(5);

}  // namespace

Bytes frame_bytes(std::uint8_t address, std::uint8_t command, const Bytes& payload) {
    return protocol::build_frame(Frame{address, command, payload}).value();
}

Script silent() {
    return [](const Frame&) { return std::vector<Bytes>{}; };
}

Script simulated_module(std::uint8_t address) {
    // Clock and module sit behind shared pointers because the script is copied for each request,
    // and all copies must go on with the same module. Time moves only by the answer delay added
    // per request, so no real waiting is needed.
    auto clock = std::make_shared<Simulator::Clock::time_point>();
    auto module = std::make_shared<Simulator>(address, 0, [clock] { return *clock; });
    return [clock, module](const Frame& request) {
        module->handle_request(request, true, Simulator::first_card_uid);
        *clock += Simulator::answer_delay;
        Bytes answer;
        std::array<std::uint8_t, Simulator::max_read_bytes> piece{};
        // Pieces are joined until a read gives 0, so a long answer still leaves as one write.
        while (const std::size_t count = module->read(piece)) {
            answer.insert(answer.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count));
        }
        return answer.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{answer};
    };
}

Script settings_then(Script other, std::uint8_t address) {
    Script settings = simulated_module(address);
    return [settings, other](const Frame& request) {
        return request.command == command::read_configuration ? settings(request) : other(request);
    };
}

PtyModule::PtyModule(Script script) : script_(std::move(script)) {
    ::fcntl(pair_.far_end(), F_SETFL, ::fcntl(pair_.far_end(), F_GETFL) | O_NONBLOCK);
    // Started last: run() uses the other members, which are declared before thread_, and relies on
    // the descriptor being non-blocking.
    thread_ = std::thread([this] { run(); });
}

PtyModule::~PtyModule() {
    stop_ = true;
    thread_.join();
}

void PtyModule::set_script(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void PtyModule::send(Bytes raw) {
    std::unique_lock lock(mutex_);
    outbox_.push_back(std::move(raw));
    // With two writes queued before it, a send gets ticket 3 and waits until done_writes_ reaches
    // 3. The test is "at least", because the thread counts a whole batch at once and may jump past
    // the ticket.
    const std::size_t ticket = queued_writes_ += 1;
    changed_.wait(lock, [&] { return done_writes_ >= ticket; });
}

void PtyModule::start_reporting(Bytes frame) {
    std::unique_lock lock(mutex_);
    report_ = std::move(frame);
    reports_sent_ = 0;
    report_half_pending_ = false;
    reporting_ = true;
    changed_.wait(lock, [this] { return report_half_pending_; });
}

std::size_t PtyModule::stop_reporting() {
    std::unique_lock lock(mutex_);
    stop_reporting_requested_ = true;
    changed_.wait(lock, [this] { return !reporting_; });
    return reports_sent_;
}

void PtyModule::hang_up() {
    std::unique_lock lock(mutex_);
    hang_up_requested_ = true;
    changed_.wait(lock, [this] { return hung_up_; });
}

std::vector<Frame> PtyModule::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool PtyModule::wait_for_requests(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, wait_limit, [&] { return requests_.size() >= count; });
}

void PtyModule::run() {
    std::array<std::uint8_t, 512> buffer{};
    while (!stop_) {
        {
            std::lock_guard lock(mutex_);
            if (hang_up_requested_ && !hung_up_) {
                pair_.hang_up();
                hung_up_ = true;
                changed_.notify_all();
            }
        }
        // A hung-up line (descriptor -1) makes the poll a plain pause; writes to it are lost.
        pollfd descriptor{.fd = pair_.far_end(), .events = POLLIN, .revents = 0};
        if (::poll(&descriptor, 1, static_cast<int>(reporting() ? report_turn_time.count() : turn.count())) > 0) {
            const ssize_t count = ::read(pair_.far_end(), buffer.data(), buffer.size());
            if (count > 0) {
                serve_requests(Bytes(buffer.begin(), buffer.begin() + count));
            }
        }
        std::deque<Bytes> outgoing;
        {
            std::lock_guard lock(mutex_);
            // Taken out in one swap so that the writes run without the mutex. They are counted
            // only afterwards, so send() cannot return early.
            outgoing.swap(outbox_);
        }
        for (const Bytes& raw : outgoing) {
            write_all(raw);
        }
        if (!outgoing.empty()) {
            std::lock_guard lock(mutex_);
            done_writes_ += outgoing.size();
            changed_.notify_all();
        }
        report_turn();
    }
}

void PtyModule::serve_requests(const Bytes& input) {
    for (protocol::DecodedItem& item : protocol::decode_frames(decoder_, input)) {
        auto* request = std::get_if<Frame>(&item);
        if (request == nullptr) {
            continue;
        }
        Script script;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(*request);
            // The copy lets the script run unlocked; a set_script() meanwhile takes effect from
            // the next request. As the request is recorded first, wait_for_requests() can return
            // before the answer is written.
            script = script_;
            changed_.notify_all();
        }
        const std::vector<Bytes> writes = script(*request);
        for (std::size_t i = 0; i < writes.size(); ++i) {
            if (i > 0) {
                std::this_thread::sleep_for(split_pause);
            }
            write_all(writes[i]);
        }
    }
}

void PtyModule::write_all(const Bytes& raw) {
    std::size_t written = 0;
    while (written < raw.size()) {
        const ssize_t count = ::write(pair_.far_end(), raw.data() + written, raw.size() - written);
        if (count <= 0) {
            return;  // nobody reads the line: the rest is lost, as on a real wire
        }
        written += static_cast<std::size_t>(count);
    }
}

bool PtyModule::reporting() const {
    std::lock_guard lock(mutex_);
    return reporting_;
}

void PtyModule::report_turn() {
    std::lock_guard lock(mutex_);
    if (!reporting_) {
        return;
    }
    // An 11-byte frame is halved into 5 and 6 bytes: the first turn writes 5, each later one the
    // missing 6 plus the next 5, and the stopping turn the last 6 alone. A report counts with its
    // second half.
    const auto half = report_.begin() + static_cast<std::ptrdiff_t>(report_.size() / 2);
    Bytes raw;
    if (report_half_pending_) {
        raw.insert(raw.end(), half, report_.end());
        reports_sent_ += 1;
    }
    report_half_pending_ = !stop_reporting_requested_;
    if (report_half_pending_) {
        raw.insert(raw.end(), report_.begin(), half);
        changed_.notify_all();
    } else {
        reporting_ = false;
        stop_reporting_requested_ = false;
        changed_.notify_all();
    }
    // Still under the mutex: a caller woken by the notification gets the lock only after this
    // write, so start_reporting() returns with a partial frame already sent.
    write_all(raw);
}

}  // namespace rx20::device::testing
