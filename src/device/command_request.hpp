#pragma once

#include <cstdint>

#include "protocol/frame_codec.hpp"

namespace rx20::device {

using protocol::Bytes;

// One module command as the front end asks for it.
struct CommandRequest {
    std::uint8_t command = 0;
    protocol::Bytes parameters;
    bool confirmedWrite = false;

    friend bool operator==(const CommandRequest&, const CommandRequest&) = default;
};

}  // namespace rx20::device
