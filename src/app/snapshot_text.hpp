// The JSON text that `get_snapshot` answers, kept from one call to the next while the state has not
// been locked for writing: a poll that finds the state as it was answers the same text without
// copying the state or writing it again.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "device/command_error.hpp"
#include "device/state_mutex.hpp"

namespace rx20::app {

class SnapshotText {
public:
    // The snapshot of `state` now: the kept text when no writing section has begun since it was
    // written, else a new one written from a copy taken under the lock.
    std::expected<std::shared_ptr<const std::string>, device::CommandError> current(device::StateMutex& state);

private:
    std::mutex mutex_;
    const device::StateMutex* written_from_ = nullptr;
    std::uint64_t written_at_ = 0;  // the state's count of writing sections when `text_` was written
    std::shared_ptr<const std::string> text_;
};

}  // namespace rx20::app
