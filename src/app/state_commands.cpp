/*
 * Carries out the commands that read or change the device state without talking to a device. Each
 * function locks the state, checks whether it may act, and returns a `CommandError` before
 * touching anything if not. The two simulation commands also log their change within the same
 * locked section, so a reader sees the change and its entry together. `preview_command` only
 * reads, and holds the lock just long enough to fetch the address.
 */
#include "app/state_commands.hpp"

#include <array>
#include <cstdint>

#include "device/catalogue.hpp"
#include "protocol/frame_codec.hpp"

namespace rx20::app {

namespace {

// The card that `simulate_next_card` swaps in for the default one.
constexpr std::array<std::uint8_t, 4> other_simulation_uid{0xAA, 0xBB, 0xCC, 0xDD};

bool is_connected_simulation(const device::DeviceState& state) {
    return state.connection.connected && state.connection.simulation;
}

}  // namespace

std::expected<void, device::CommandError> clear_logs(device::StateMutex& state) {
    auto guard = device::lock_state(state);
    if (!guard) {
        return std::unexpected(std::move(guard.error()));
    }
    (*guard)->logs.clear();
    return {};
}

namespace {

// Load-keys requests and writes to a sector trailer show the hiding text instead of their bytes.
bool preview_hides_frame(const device::CommandRequest& request) {
    if (request.command == device::command::load_keys) {
        return true;
    }
    // The first parameter is taken as the block number; the test for empty parameters must come
    // before `front()`, which is undefined on an empty vector.
    return request.command == device::command::write_block && !request.parameters.empty() &&
           device::is_sector_trailer(request.parameters.front());
}

}  // namespace

std::expected<FramePreview, device::CommandError> preview_command(device::StateMutex& state,
                                                                  const device::CommandRequest& request) {
    // Runs before any lock is taken, so an invalid request is refused without waiting for the
    // state.
    if (auto valid = device::validate_request(request); !valid) {
        return std::unexpected(std::move(valid.error()));
    }
    const bool hidden = preview_hides_frame(request);
    std::uint8_t address = 0;
    {
        // This scope releases the lock before the frame is built, which needs nothing from the
        // state but the address.
        auto guard = device::read_state(state);
        if (!guard) {
            return std::unexpected(std::move(guard.error()));
        }
        address = (*guard)->connection.address;
    }
    // Built even when its bytes will be hidden, because the answer still carries the real length.
    auto frame = protocol::build_frame({.address = address, .command = request.command, .payload = request.parameters});
    if (!frame) {
        return std::unexpected(device::command_error(device::Failure::invalid_frame, frame.error()));
    }
    return FramePreview{
        .hex = hidden ? std::string(preview_hidden_text) : protocol::to_hex(*frame),
        .length = frame->size(),
    };
}

std::expected<void, device::CommandError> simulate_next_card(device::StateMutex& state) {
    auto guard = device::lock_state(state);
    if (!guard) {
        return std::unexpected(std::move(guard.error()));
    }
    device::DeviceState& locked = **guard;
    // A simulated connection that has been closed is refused just like a real one.
    if (!is_connected_simulation(locked)) {
        return std::unexpected(device::command_error(device::Failure::not_simulation));
    }
    // Any UID other than the default goes back to the default, so repeated calls alternate:
    // E045AFAB, AABBCCDD, E045AFAB.
    locked.simulationUid = locked.simulationUid == device::default_simulation_uid ? other_simulation_uid
                                                                                   : device::default_simulation_uid;
    locked.simulationCardPresent = true;
    device::push_log(locked, device::Direction::system, std::nullopt, "", "已换入另一张模拟卡片", device::Level::info);
    return {};
}

std::expected<void, device::CommandError> set_simulation_card(device::StateMutex& state, bool present) {
    auto guard = device::lock_state(state);
    if (!guard) {
        return std::unexpected(std::move(guard.error()));
    }
    device::DeviceState& locked = **guard;
    if (!is_connected_simulation(locked)) {
        return std::unexpected(device::command_error(device::Failure::not_simulation));
    }
    // The UID is left alone, so a card taken away and put back is still the same card.
    locked.simulationCardPresent = present;
    device::push_log(locked, device::Direction::system, std::nullopt, "", present ? "模拟卡片已放入" : "模拟卡片已移开",
                     device::Level::info);
    return {};
}

}  // namespace rx20::app
