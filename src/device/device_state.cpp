/*
 * Fills the log book and converts clock times to Unix milliseconds. push_log stamps an entry with
 * the current time, turns the enums into text and hands it to LogBook::push, which assigns the id.
 * No function here takes a lock, so callers must guard the shared state themselves.
 */
#include "device/device_state.hpp"

#include <utility>

namespace rx20::device {

namespace {

std::string_view direction_text(Direction direction) {
    switch (direction) {
        case Direction::tx: return "tx";
        case Direction::rx: return "rx";
        case Direction::system: return "system";
    }
    std::unreachable();
}

std::string_view level_text(Level level) {
    switch (level) {
        case Level::info: return "info";
        case Level::success: return "success";
        case Level::warning: return "warning";
        case Level::error: return "error";
    }
    std::unreachable();
}

}  // namespace

void LogBook::push(LogEntry entry) {
    // Making room before appending keeps the book at 1000 entries at most.
    if (entries_.size() >= capacity) {
        entries_.pop_front();
    }
    // Overwrites whatever id the entry came with; push_log passes 0 as a placeholder.
    entry.id = next_id_++;
    entries_.push_back(std::move(entry));
}

void push_log(DeviceState& state, Direction direction, std::optional<std::uint8_t> command, std::string hex,
              std::string_view message, Level level) {
    // The count is separate from the book, so it keeps errors whose entries have since been
    // dropped.
    if (level == Level::error) {
        state.stats.errors += 1;
    }
    state.logs.push(LogEntry{
        .id = 0,
        .timestamp = now_unix_ms(),
        .direction = std::string(direction_text(direction)),
        .command = command,
        .hex = std::move(hex),
        .message = std::string(message),
        .level = std::string(level_text(level)),
    });
}

std::uint64_t unix_ms(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::uint64_t now_unix_ms() { return unix_ms(std::chrono::system_clock::now()); }

CardRecord clone_card_record(const CardRecord& record) { return record; }

}  // namespace rx20::device
