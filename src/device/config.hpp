#pragma once

#include <cstdint>
#include <string>

namespace rx20::device {

// The settings of one connection, as the front end sends them with `connect_device`.
struct Config {
    std::string port;
    std::uint32_t baudRate = 115200;
    std::uint8_t address = 0;
    std::uint64_t timeoutMs = 0;
    bool simulation = false;
    std::uint8_t simulationProductMode = 0;
    std::string profile = "current";

    friend bool operator==(const Config&, const Config&) = default;
};

}  // namespace rx20::device
