// A mutex around a value that poisons itself for good when a locked section is left by an exception.
#pragma once

#include <cstdint>
#include <exception>
#include <expected>
#include <memory>
#include <mutex>
#include <utility>

#include "device/command_error.hpp"
#include "device/device_state.hpp"

namespace rx20::device {

struct Poisoned {};

// Each `lock()` counts as a change of the value (its guard may write); `read()` gives a guard that
// can only read and counts nothing, so that a reader can tell from `changes()` whether the value may
// differ from what it read before.
template <class T>
class PoisonableMutex {
public:
    template <class... Args>
    explicit PoisonableMutex(Args&&... args) : value_(std::forward<Args>(args)...) {}

    template <class View>
    class BasicGuard {
    public:
        BasicGuard(BasicGuard&&) noexcept = default;
        BasicGuard& operator=(BasicGuard&&) noexcept = default;
        ~BasicGuard() {
            if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_lock_) {
                owner_->poisoned_ = true;
            }
        }

        View& operator*() const { return owner_->value_; }
        View* operator->() const { return &owner_->value_; }
        // The writing sections begun so far, this one included.
        [[nodiscard]] std::uint64_t changes() const { return owner_->changes_; }

    private:
        friend class PoisonableMutex;
        explicit BasicGuard(PoisonableMutex& owner)
            : owner_(&owner), lock_(owner.mutex_), exceptions_at_lock_(std::uncaught_exceptions()) {}

        PoisonableMutex* owner_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_at_lock_;
    };

    using Guard = BasicGuard<T>;
    using ReadGuard = BasicGuard<const T>;

    // The guard, or `Poisoned` (with the lock released again) once a section ended in an exception.
    std::expected<Guard, Poisoned> lock() {
        Guard guard(*this);
        if (poisoned_) {
            return std::unexpected(Poisoned{});
        }
        ++changes_;
        return guard;
    }

    // As `lock()`, for a section that only reads.
    std::expected<ReadGuard, Poisoned> read() {
        ReadGuard guard(*this);
        if (poisoned_) {
            return std::unexpected(Poisoned{});
        }
        return guard;
    }

private:
    std::mutex mutex_;
    bool poisoned_ = false;     // read and written only while `mutex_` is held
    std::uint64_t changes_ = 0;  // likewise
    T value_;
};

using StateMutex = PoisonableMutex<DeviceState>;
using SharedState = std::shared_ptr<StateMutex>;
using StateGuard = StateMutex::Guard;
using StateReadGuard = StateMutex::ReadGuard;

// Locks the state for a command path; a poisoned lock is "internal_error" with the restart text.
inline std::expected<StateGuard, CommandError> lock_state(StateMutex& state) {
    auto guard = state.lock();
    if (!guard) {
        return std::unexpected(command_error(Failure::poisoned_lock));
    }
    return std::move(*guard);
}

// As `lock_state`, for a path that only reads the state.
inline std::expected<StateReadGuard, CommandError> read_state(StateMutex& state) {
    auto guard = state.read();
    if (!guard) {
        return std::unexpected(command_error(Failure::poisoned_lock));
    }
    return std::move(*guard);
}

}  // namespace rx20::device
