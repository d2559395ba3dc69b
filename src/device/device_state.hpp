// The state shared by the commands and a connection's worker: connection, log book, counters,
// last card, module settings and the simulated card.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "device/records.hpp"

namespace rx20::device {

enum class Direction { tx, rx, system };
enum class Level { info, success, warning, error };

struct LogEntry {
    std::uint64_t id = 0;
    std::uint64_t timestamp = 0;  // Unix milliseconds
    std::string direction;
    std::optional<std::uint8_t> command;
    std::string hex;  // frame hex text, a hiding marker, or empty
    std::string message;
    std::string level;

    friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

// At most `capacity` entries, oldest first; ids keep growing across clears.
class LogBook {
public:
    static constexpr std::size_t capacity = 1000;

    [[nodiscard]] const std::deque<LogEntry>& entries() const { return entries_; }
    [[nodiscard]] std::uint64_t next_id() const { return next_id_; }

    // Appends an entry under the next id, dropping the oldest entry when full.
    void push(LogEntry entry);
    void clear() { entries_.clear(); }

private:
    std::deque<LogEntry> entries_;
    std::uint64_t next_id_ = 1;
};

struct Stats {
    std::uint64_t tx = 0;
    std::uint64_t rx = 0;
    std::uint64_t errors = 0;

    friend bool operator==(const Stats&, const Stats&) = default;
};

struct ConnectionInfo {
    bool connected = false;
    bool simulation = false;
    std::string port;
    std::uint32_t baudRate = 115200;
    std::uint8_t address = 0;
    std::string profile = "current";

    friend bool operator==(const ConnectionInfo&, const ConnectionInfo&) = default;
};

inline constexpr std::array<std::uint8_t, 4> default_simulation_uid{0xE0, 0x45, 0xAF, 0xAB};

struct DeviceState {
    ConnectionInfo connection;
    LogBook logs;
    Stats stats;
    std::optional<CardRecord> lastCard;
    std::optional<DeviceConfiguration> configuration;
    std::optional<std::uint8_t> autoMode;
    std::optional<std::uint8_t> autoBlock;
    std::array<std::uint8_t, 4> simulationUid = default_simulation_uid;
    bool simulationCardPresent = true;
};

// Appends one log entry to the locked state; an "error" entry also counts in `stats.errors`.
void push_log(DeviceState& state, Direction direction, std::optional<std::uint8_t> command, std::string hex,
              std::string_view message, Level level);

// Whole milliseconds since the Unix epoch, truncated; 0 for a time before 1970.
std::uint64_t unix_ms(std::chrono::system_clock::time_point time);
std::uint64_t now_unix_ms();

CardRecord clone_card_record(const CardRecord& record);

}  // namespace rx20::device
