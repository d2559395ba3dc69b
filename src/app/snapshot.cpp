/*
 * Copies the device state into a `Snapshot` that stays valid once the lock is gone.
 * `take_snapshot` takes the reading lock and passes the state to `copy_snapshot`; a caller that
 * already holds the lock uses the latter directly.
 */
#include "app/snapshot.hpp"

#include "protocol/frame_codec.hpp"

namespace rx20::app {

namespace {

// The snapshot's form of the simulated UID: "E045AFAB".
std::string simulation_uid_text(const std::array<std::uint8_t, 4>& uid) {
    std::string text;
    for (const std::uint8_t byte : uid) {
        text += protocol::hex_byte(byte);
    }
    return text;
}

}  // namespace

std::expected<Snapshot, device::CommandError> take_snapshot(device::StateMutex& state) {
    auto guard = device::read_state(state);
    if (!guard) {
        return std::unexpected(std::move(guard.error()));
    }
    // The returned value is complete before `guard` is destroyed, so no writer can change the
    // state halfway through the copy.
    return copy_snapshot(**guard);
}

Snapshot copy_snapshot(const device::DeviceState& locked) {
    // Bound by reference, so the entries are copied just once, into the snapshot's vector.
    const auto& entries = locked.logs.entries();
    return Snapshot{
        .connection = locked.connection,
        .logs = {entries.begin(), entries.end()},
        .lastCard = locked.lastCard ? std::optional(device::clone_card_record(*locked.lastCard)) : std::nullopt,
        .stats = locked.stats,
        .simulationCardPresent = locked.simulationCardPresent,
        .simulationUid = simulation_uid_text(locked.simulationUid),
        .autoMode = locked.autoMode,
        .autoBlock = locked.autoBlock,
        .configuration = locked.configuration,
    };
}

}  // namespace rx20::app
