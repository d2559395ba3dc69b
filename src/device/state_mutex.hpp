// A mutex around a value that poisons itself for good when a locked section is left by an exception.
#pragma once

#include <exception>
#include <expected>
#include <memory>
#include <mutex>
#include <utility>

#include "device/command_error.hpp"
#include "device/device_state.hpp"

namespace rx20::device {

struct Poisoned {};

template <class T>
class PoisonableMutex {
public:
    template <class... Args>
    explicit PoisonableMutex(Args&&... args) : value_(std::forward<Args>(args)...) {}

    class Guard {
    public:
        Guard(Guard&&) noexcept = default;
        Guard& operator=(Guard&&) noexcept = default;
        ~Guard() {
            if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_lock_) {
                owner_->poisoned_ = true;
            }
        }

        T& operator*() const { return owner_->value_; }
        T* operator->() const { return &owner_->value_; }

    private:
        friend class PoisonableMutex;
        explicit Guard(PoisonableMutex& owner)
            : owner_(&owner), lock_(owner.mutex_), exceptions_at_lock_(std::uncaught_exceptions()) {}

        PoisonableMutex* owner_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_at_lock_;
    };

    // The guard, or `Poisoned` (with the lock released again) once a section ended in an exception.
    std::expected<Guard, Poisoned> lock() {
        Guard guard(*this);
        if (poisoned_) {
            return std::unexpected(Poisoned{});
        }
        return guard;
    }

private:
    std::mutex mutex_;
    bool poisoned_ = false;  // read and written only while `mutex_` is held
    T value_;
};

using StateMutex = PoisonableMutex<DeviceState>;
using SharedState = std::shared_ptr<StateMutex>;
using StateGuard = StateMutex::Guard;

// Locks the state for a command path; a poisoned lock is "internal_error" with the restart text.
inline std::expected<StateGuard, CommandError> lock_state(StateMutex& state) {
    auto guard = state.lock();
    if (!guard) {
        return std::unexpected(command_error(Failure::poisoned_lock));
    }
    return std::move(*guard);
}

}  // namespace rx20::device
