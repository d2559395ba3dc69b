/*
 * Keeps the cached module settings in step with the commands the worker sends. Before a frame is
 * built, the worker passes the request through the refusal check under a read guard; after an
 * answer with status 0 it applies the update under a writing guard. The cached configuration may
 * be absent: the checks that need it then refuse, while updates skip it and still change the
 * address and automatic mode held directly in the state.
 */
#include "device/stored_settings.hpp"

#include <algorithm>

#include "device/catalogue.hpp"

namespace rx20::device {

namespace {

template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& target, const Bytes& source, std::size_t at) {
    // The count comes from the target's size alone, so the caller must ensure that the source
    // holds at least at + N bytes.
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(at), N, target.begin());
}

// A missing configuration, a missing product mode and a mode above the maximum all count as an
// unknown product.
bool knows_product(const std::optional<DeviceConfiguration>& configuration) {
    return configuration && configuration->productMode && *configuration->productMode <= max_product_mode;
}

}  // namespace

std::optional<CommandError> stored_settings_refusal(const DeviceState& state, const CommandRequest& request) {
    const Bytes& p = request.parameters;
    const auto& configuration = state.configuration;
    switch (request.command) {
        case command::read_block:
            // Only a different block conflicts: with automatic reading set to block 8, a request
            // for block 8 passes and one for block 9 is refused.
            if (state.autoMode == static_cast<std::uint8_t>(AutoMode::block) && state.autoBlock != p[0]) {
                return command_error(Failure::automatic_read_conflict);
            }
            return std::nullopt;
        case command::set_auto_mode:
            if (p[0] == static_cast<std::uint8_t>(AutoMode::voice) && !knows_product(configuration)) {
                return command_error(Failure::unsupported_product);
            }
            return std::nullopt;
        case command::set_startup_timing:
            if (!knows_product(configuration)) {
                return command_error(Failure::unsupported_product);
            }
            return std::nullopt;
        case command::set_initial_duty:
            // A configuration without a duty value is treated like no configuration, so the
            // command is refused before anything is sent.
            if (!configuration || !configuration->initialDutyPercent) {
                return command_error(Failure::unsupported_duty_firmware);
            }
            return std::nullopt;
        case command::set_motor_direction:
            if (!configuration || !configuration->motorDirection) {
                return command_error(Failure::unsupported_direction_firmware);
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

void apply_settings_update(DeviceState& state, const CommandRequest& request, const CommandResult& answer) {
    const Bytes& p = request.parameters;
    const Bytes& a = answer.data;
    auto& configuration = state.configuration;
    switch (request.command) {
        case command::load_keys:
            if (configuration) {
                copy_into(configuration->keyA, p, 0);
                // Key B follows key A in the same parameters, starting at byte 6.
                copy_into(configuration->keyB, p, 6);
            }
            break;
        case command::set_address:
            // Later requests take their target address from here, so it must change even when no
            // configuration is cached.
            state.connection.address = p[0];
            if (configuration) configuration->moduleId = p[0];
            break;
        case command::set_auto_mode:
            // The state's own copy is what the block read check compares against, so it is kept
            // apart from the configuration. Byte 1 of the parameters is not stored.
            state.autoMode = p[0];
            state.autoBlock = p[2];
            if (configuration) {
                configuration->autoMode = p[0];
                configuration->autoBlock = p[2];
                copy_into(configuration->autoInitialValue, p, 3);
            }
            break;
        case command::set_reset_time:
            if (configuration) configuration->resetMs = read_u16_le(p, 0);
            break;
        case command::set_antenna_gain:
            if (configuration) configuration->antennaGain = a[1];
            break;
        case command::set_startup_timing:
            if (configuration) {
                // Ramp takes answer bytes 1 and 2, startup delay bytes 3 and 4, so the answer must
                // hold at least five bytes.
                configuration->rampMs = read_u16_le(a, 1);
                configuration->startupDelayMs = read_u16_le(a, 3);
            }
            break;
        case command::set_initial_duty:
            if (configuration) configuration->initialDutyPercent = a[1];
            break;
        case command::set_motor_direction:
            if (configuration) configuration->motorDirection = a[1];
            break;
        default:  // reads and block writes: the answer handler records cards and settings itself
            break;
    }
}

}  // namespace rx20::device
