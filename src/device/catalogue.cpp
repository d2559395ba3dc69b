/*
 * Looks up request codes in the generated command table and checks requests against it.
 * validate_request runs its rules from general to specific: the code must be known, then the
 * parameter count must match, then the values must fit, and last a sector trailer write needs
 * confirmation. Each rule relies on the ones before it, since the value rules index the parameters
 * without checking bounds.
 */
#include "device/catalogue.hpp"

#include <algorithm>

namespace rx20::device {

namespace {

template <std::size_t N>
bool ends_with_suffix(const Bytes& parameters, const std::array<std::uint8_t, N>& suffix) {
    // The size test must come first: with fewer than N bytes, end() - N would point before the
    // start.
    return parameters.size() >= N && std::equal(suffix.begin(), suffix.end(), parameters.end() - N);
}

// The value rules of one command, with the parameter count already checked.
bool values_valid(std::uint8_t code, const Bytes& p) {
    switch (code) {
        case command::write_block:
            return p[0] >= 1 && p[0] <= 63;
        case command::load_keys:
            return ends_with_suffix(p, confirmation_suffix::load_keys);
        case command::set_address:
            return ends_with_suffix(p, confirmation_suffix::set_address);
        case command::set_auto_mode: {
            const std::uint8_t mode = p[0];
            // The second byte repeats the mode plus 0x0A, so mode 2 must be followed by 0x0C.
            if (mode > max_auto_mode || p[1] != mode + 0x0A || !ends_with_suffix(p, confirmation_suffix::set_auto_mode)) {
                return false;
            }
            // Bytes 3 and 4 are restricted in voice mode alone; the other modes pass with any
            // values there.
            return mode != static_cast<std::uint8_t>(AutoMode::voice) || (is_voice_encoding(p[3]) && p[4] <= 1);
        }
        case command::set_reset_time:
            return is_reset_time(read_u16_le(p, 0));
        case command::set_antenna_gain:
            return p[0] <= max_antenna_gain;
        case command::set_startup_timing:
            return is_ramp_time(read_u16_le(p, 0)) && is_startup_delay(read_u16_le(p, 2));
        case command::set_initial_duty:
            return p[0] <= max_duty_percent;
        case command::set_motor_direction:
            return p[0] <= max_motor_direction;
        default:  // 0x10, 0x31: no parameters; 0x11: any block
            return true;
    }
}

}  // namespace

const CommandSpec* find_command(std::uint8_t code) {
    const auto it = std::ranges::find(catalogue, code, &CommandSpec::code);
    return it == catalogue.end() ? nullptr : &*it;
}

std::string_view command_name(std::uint8_t code) {
    // Clearing bit 7 maps an answer to its request, for example 0x90 to 0x10.
    const CommandSpec* spec = find_command(static_cast<std::uint8_t>(code & ~answer_bit));
    return spec ? spec->logName : "未知命令";
}

std::expected<void, CommandError> validate_request(const CommandRequest& request) {
    const CommandSpec* spec = find_command(request.command);
    if (spec == nullptr) {
        return std::unexpected(command_error(Failure::excluded_operation));
    }
    if (request.parameters.size() != spec->parameterCount || !values_valid(request.command, request.parameters)) {
        return std::unexpected(command_error(Failure::invalid_parameters));
    }
    // Reading parameters[0] relies on the count check above.
    if (request.command == command::write_block && is_sector_trailer(request.parameters[0]) &&
        !request.confirmedWrite) {
        return std::unexpected(command_error(Failure::confirmation_required));
    }
    return {};
}

}  // namespace rx20::device
