/*
 * Imitates the card module: a request frame changes settings or card memory and leaves an encoded
 * answer in an output queue, which becomes readable after a delay. A read that finds no card is
 * held and answered once a card appears. In the reporting modes a card is also announced unasked,
 * through the same path as a requested read. Held reads and announcements share that path's
 * bookkeeping, so each saves and restores what the other depends on.
 */
#include "device/simulator.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "device/catalogue.hpp"

namespace rx20::device {

namespace {

using protocol::Bytes;
using protocol::Frame;

constexpr std::array<std::uint8_t, 6> default_key{0x3A, 0x7C, 0x19, 0xE4, 0x52, 0xB8};
constexpr std::array<std::uint8_t, 4> transport_access_bytes{0xED, 0x66, 0x36, 0x16};
constexpr std::array<std::uint8_t, 2> card_atqa{0x04, 0x00};
constexpr std::uint8_t status_ok = 0x00;
constexpr std::uint8_t status_no_card = 0xFF;
// Valid block numbers are 0 to 63.
constexpr std::size_t blocks_per_card = 64;

// Starts with zeroed blocks, then fills block 0, a text label in block 1, and the key blocks.
Simulator::CardMemory initial_card_memory() {
    Simulator::CardMemory memory{};
    constexpr std::string_view manufacturer = "bcdefghi";
    memory[0] = {0xE0, 0x45, 0xAF, 0xAB, 0xA1, 0x08, 0x04, 0x00};
    std::ranges::copy(manufacturer, memory[0].begin() + 8);
    constexpr std::string_view label = "RX-20 QUILLMOT";
    std::ranges::copy(label, memory[1].begin());
    // Every fourth block from 3 up to 63 holds key, access bytes and key again: 6 + 4 + 6 bytes
    // fill its 16.
    for (std::size_t block = 3; block < blocks_per_card; block += 4) {
        auto out = std::ranges::copy(default_key, memory[block].begin()).out;
        out = std::ranges::copy(transport_access_bytes, out).out;
        std::ranges::copy(default_key, out);
    }
    return memory;
}

// The second product mode starts in voice mode, in which automatic_report stays silent; the others
// start by announcing card numbers.
DeviceConfiguration initial_settings(std::uint8_t module_address, std::uint8_t product_mode) {
    return DeviceConfiguration{
        .moduleId = module_address,
        .baudRate = 115200,
        .autoMode = product_mode == static_cast<std::uint8_t>(ProductMode::second)
                        ? static_cast<std::uint8_t>(AutoMode::voice)
                        : static_cast<std::uint8_t>(AutoMode::card_number),
        .autoBlock = 4,
        .autoInitialValue = {0x01, 0x00, 0x00, 0x00},
        .keyA = default_key,
        .keyB = default_key,
        .resetMs = 0,
        .antennaGain = 7,
        .productMode = product_mode,
        .rampMs = 2500,
        .startupDelayMs = 1000,
        .initialDutyPercent = 60,
        .motorDirection = 0,
    };
}

// The low byte goes first: 2500 is 0x09C4 and becomes C4 09.
void append_u16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// There is no range check here, so `at` + N must not exceed the payload's length; well_formed has
// compared that length with the catalogue beforehand.
template <std::size_t N>
std::array<std::uint8_t, N> take(const Bytes& bytes, std::size_t at) {
    std::array<std::uint8_t, N> out{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), N, out.begin());
    return out;
}

Bytes card_answer(const Simulator::Uid& uid) {
    return Bytes{status_ok, card_atqa[0], card_atqa[1], uid[0], uid[1], uid[2], uid[3]};
}

// Only well-formed requests of the catalogue are answered; validation keeps others from coming.
bool well_formed(const Frame& request) {
    const CommandSpec* spec = find_command(request.command);
    if (spec == nullptr || request.payload.size() != spec->parameterCount) {
        return false;
    }
    // Keeps the block number of a write inside the card's memory. A read of block 64 or above
    // passes, because waits_for_card then holds it instead of indexing with it.
    return request.command != command::write_block || request.payload[0] < blocks_per_card;
}

}  // namespace

// Members are initialised in the order of their declaration, so now_ has to be declared before
// readyAt_, and readyAt_ before lastReportAt_.
Simulator::Simulator(std::uint8_t module_address, std::uint8_t product_mode, Now now)
    : now_(std::move(now)),
      readyAt_(now_()),
      settings_(initial_settings(module_address, product_mode)),
      lastReportAt_(readyAt_),
      cards_{initial_card_memory(), initial_card_memory()} {}

// Only the first card's UID has a memory of its own; other UIDs share the second.
Simulator::CardMemory& Simulator::memory_of(const Uid& uid) { return uid == first_card_uid ? cards_[0] : cards_[1]; }

// Tells whether a read has to be held. A block number out of range keeps it waiting even with a
// card present.
bool Simulator::waits_for_card(const Frame& request, bool card_present) {
    if (request.command == command::read_card_number) {
        return !card_present;
    }
    return request.command == command::read_block && (!card_present || request.payload[0] >= blocks_per_card);
}

// A request for another address or of the wrong shape gets no answer at all, so its sender sees a
// time-out rather than an error status.
void Simulator::handle_request(const Frame& request, bool card_present, Uid uid) {
    if (request.address != settings_.moduleId || !well_formed(request)) {
        return;
    }
    if (auto payload = answer_payload(request, card_present, uid)) {
        queue_answer(request.command, *payload);
    }
}

// Carries out the request and returns the payload of its answer, or nothing when no answer is to
// be sent now.
std::optional<Bytes> Simulator::answer_payload(const Frame& request, bool card_present, const Uid& uid) {
    const Bytes& p = request.payload;
    switch (request.command) {
        case command::read_card_number:
        case command::read_block: {
            // A new read replaces the held one and lets the present card be announced again.
            // Internal callers that must not cause this save the two fields and restore them.
            lastReportedUid_.reset();
            heldRead_.reset();
            if (waits_for_card(request, card_present)) {
                heldRead_ = request;
                return std::nullopt;
            }
            Bytes payload = card_answer(uid);
            if (request.command == command::read_block) {
                // Works on a copy, so the UID put into block 0 below is not written to the card's
                // memory.
                Block block = memory_of(uid)[p[0]];
                if (p[0] == 0) {
                    std::ranges::copy(uid, block.begin());
                    // The fifth byte is the XOR of the four UID bytes: E0, 45, AF and AB give A1.
                    block[4] = static_cast<std::uint8_t>(uid[0] ^ uid[1] ^ uid[2] ^ uid[3]);
                }
                payload.insert(payload.end(), block.begin(), block.end());
            }
            return payload;
        }
        case command::write_block:
            if (!card_present) {
                // Padded with zeros to the seven bytes of a normal card answer.
                return Bytes{status_no_card, 0, 0, 0, 0, 0, 0};
            }
            std::copy_n(p.begin() + 1, 16, memory_of(uid)[p[0]].begin());
            return card_answer(uid);
        case command::load_keys:
            settings_.keyA = take<6>(p, 0);
            settings_.keyB = take<6>(p, 6);
            return Bytes{status_ok};
        case command::set_address:
            // Takes effect before the answer is framed, so the confirmation already carries the
            // new address.
            settings_.moduleId = p[0];
            return Bytes{status_ok};
        case command::set_auto_mode:
            settings_.autoMode = p[0];
            settings_.autoBlock = p[2];
            settings_.autoInitialValue = take<4>(p, 3);
            // Lets a card that is already present be announced under the new mode.
            lastReportedUid_.reset();
            return Bytes{status_ok};
        case command::set_reset_time:
            settings_.resetMs = read_u16_le(p, 0);
            lastReportedUid_.reset();
            return Bytes{status_ok};
        case command::set_antenna_gain:
            settings_.antennaGain = p[0];
            return Bytes{status_ok, p[0]};
        case command::read_configuration:
            return settings_payload();
        case command::set_startup_timing:
            settings_.rampMs = read_u16_le(p, 0);
            settings_.startupDelayMs = read_u16_le(p, 2);
            return Bytes{status_ok, p[0], p[1], p[2], p[3]};
        case command::set_initial_duty:
            settings_.initialDutyPercent = p[0];
            return Bytes{status_ok, p[0]};
        case command::set_motor_direction:
            settings_.motorDirection = p[0];
            return Bytes{status_ok, p[0]};
        default:
            return std::nullopt;
    }
}

// The order and widths are fixed by position and add up to 34 bytes; settings without a value are
// sent as 0 so that later fields do not shift.
Bytes Simulator::settings_payload() const {
    const DeviceConfiguration& s = settings_;
    Bytes payload{status_ok, s.moduleId};
    // Low byte first: 115200 is 0x0001C200 and goes out as 00 C2 01 00.
    for (int shift = 0; shift < 32; shift += 8) {
        payload.push_back(static_cast<std::uint8_t>(s.baudRate >> shift));
    }
    payload.push_back(s.autoMode);
    payload.push_back(s.autoBlock);
    payload.insert(payload.end(), s.autoInitialValue.begin(), s.autoInitialValue.end());
    payload.insert(payload.end(), s.keyA.begin(), s.keyA.end());
    payload.insert(payload.end(), s.keyB.begin(), s.keyB.end());
    append_u16(payload, s.resetMs);
    payload.push_back(s.antennaGain);
    append_u16(payload, s.rampMs.value_or(0));
    append_u16(payload, s.startupDelayMs.value_or(0));
    payload.push_back(s.productMode.value_or(0));
    payload.push_back(s.initialDutyPercent.value_or(0));
    payload.push_back(s.motorDirection.value_or(0));
    return payload;
}

void Simulator::queue_answer(std::uint8_t request_code, const Bytes& payload) {
    // The longest answer has 34 payload bytes, well inside the encoder's limit.
    const Bytes frame = protocol::build_frame(Frame{settings_.moduleId, answer_code(request_code), payload}).value();
    outputQueue_.insert(outputQueue_.end(), frame.begin(), frame.end());
    // The delay covers the whole queue, so a new answer also postpones bytes that were already
    // waiting.
    readyAt_ = now_() + answer_delay;
}

// Takes the held read out and either puts it back, if it still has to wait, or runs it as a fresh
// request. If the module's address has changed in the meantime, handle_request drops it.
void Simulator::serve_held_read(bool card_present, Uid uid) {
    if (!heldRead_) {
        return;
    }
    Frame held = *std::exchange(heldRead_, std::nullopt);
    if (waits_for_card(held, card_present)) {
        heldRead_ = std::move(held);
        return;
    }
    // Running the read clears the announced UID; restoring it keeps the same card from being
    // announced again just because a held read was served.
    const std::optional<Uid> announced = lastReportedUid_;
    handle_request(held, true, uid);
    lastReportedUid_ = announced;
}

void Simulator::automatic_report(bool card_present, Uid uid, std::uint8_t connection_address) {
    const auto now = now_();
    // A reset time of 0 turns repetition off. With 500, a card that stays is announced again once
    // 500 ms have passed since the last report.
    if (settings_.resetMs > 0 && now - lastReportAt_ >= std::chrono::milliseconds(settings_.resetMs)) {
        lastReportedUid_.reset();
    }
    const bool reporting_mode = settings_.autoMode == static_cast<std::uint8_t>(AutoMode::card_number) ||
                                settings_.autoMode == static_cast<std::uint8_t>(AutoMode::block);
    const bool block_mode = settings_.autoMode == static_cast<std::uint8_t>(AutoMode::block);
    // A report waits until earlier output has been read, and a UID already announced stays quiet
    // until it is cleared or another card takes its place.
    if (!card_present || !reporting_mode || lastReportedUid_ == uid || output_pending() ||
        (block_mode && settings_.autoBlock >= blocks_per_card)) {
        return;
    }
    // The report is run as an ordinary read request with the connection's address, so it is
    // answered only if that matches the module's.
    const Frame report = block_mode ? Frame{connection_address, command::read_block, {settings_.autoBlock}}
                                    : Frame{connection_address, command::read_card_number, {}};
    // Put aside because running the report would clear it; the waiting read is restored
    // afterwards.
    std::optional<Frame> held = std::exchange(heldRead_, std::nullopt);
    handle_request(report, card_present, uid);
    heldRead_ = std::move(held);
    // Set after handle_request, which has just cleared it.
    lastReportedUid_ = uid;
    lastReportAt_ = now;
}

// Gives nothing before the answer delay is over. After that it hands out at most what the buffer,
// the read limit and the queue allow, and the rest stays queued for the next call.
std::size_t Simulator::read(std::span<std::uint8_t> buffer) {
    if (now_() < readyAt_) {
        return 0;
    }
    const std::size_t count = std::min({buffer.size(), max_read_bytes, outputQueue_.size()});
    std::copy_n(outputQueue_.begin(), count, buffer.begin());
    outputQueue_.erase(outputQueue_.begin(), outputQueue_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

}  // namespace rx20::device
