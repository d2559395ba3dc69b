/*
 * Feeds request frames to the in-process simulator instead of a wire. Each send decodes the frame
 * and passes it on with the card's presence and UID from the shared state; the answers come back
 * through read. The simulator keeps reads that wait for a card, and these are served on idle turns
 * and before an answer is read.
 */
#include "device/simulated_transport.hpp"

#include <variant>

namespace rx20::device {

// Neither the wait nor the wake descriptor is used: the call returns at once, with 0 while nothing
// is ready.
std::expected<std::size_t, PortError> SimulatedTransport::read(std::span<std::uint8_t> buffer,
                                                               std::chrono::microseconds, int) {
    return simulator_.read(buffer);
}

std::expected<void, CommandError> SimulatedTransport::send(std::span<const std::uint8_t> frame, std::uint8_t,
                                                           StateMutex& state) {
    // A fresh decoder for each call means that a frame must arrive whole; no partial bytes carry
    // over to the next send.
    protocol::FrameDecoder decoder;
    std::vector<protocol::DecodedItem> items = protocol::decode_frames(decoder, frame);
    if (items.empty()) {
        return std::unexpected(command_error(Failure::simulated_frame_incomplete));
    }
    if (const auto* damaged = std::get_if<protocol::DecodeError>(&items.front())) {
        return std::unexpected(command_error(Failure::simulated_frame_damaged, damaged->text));
    }
    bool card_present = false;
    Simulator::Uid uid{};
    {
        auto locked = read_state(state);
        if (!locked) {
            return std::unexpected(locked.error());
        }
        card_present = (*locked)->simulationCardPresent;
        uid = (*locked)->simulationUid;
    }
    simulator_.handle_request(std::get<protocol::Frame>(items.front()), card_present, uid);
    return {};
}

// With the state unavailable the turn is skipped, as there is no way to return an error here.
void SimulatedTransport::idle_turn(StateMutex& state) {
    auto locked = state.read();
    if (!locked) {
        return;
    }
    const DeviceState& s = **locked;
    simulator_.serve_held_read(s.simulationCardPresent, s.simulationUid);
    simulator_.automatic_report(s.simulationCardPresent, s.simulationUid, s.connection.address);
}

std::expected<void, CommandError> SimulatedTransport::before_answer_read(StateMutex& state) {
    auto locked = read_state(state);
    if (!locked) {
        return std::unexpected(locked.error());
    }
    // Only the held read is served while an answer is awaited; automatic reports are left to idle
    // turns.
    simulator_.serve_held_read((*locked)->simulationCardPresent, (*locked)->simulationUid);
    return {};
}

}  // namespace rx20::device
