/*
 * Keeps the count and total size of unanswered calls within limits: hold reserves a share under
 * the mutex, and the returned object gives it back.
 */
#include "shell/common/call_budget.hpp"

namespace rx20::shell {

std::string held_calls_refusal(CallLimits limits) {
    return "The call was refused because the calls not yet answered would pass " + std::to_string(limits.bytes) +
           " bytes or " + std::to_string(limits.calls) + " calls; retry it once they have been answered.";
}

void CallBudget::Hold::release() {
    // The atomic exchange lets only the first release return the share, even when threads race.
    if (!released_.exchange(true)) {
        budget_->give_back(bytes_);
    }
}

bool CallBudget::fits_locked(std::size_t bytes) const {
    // Subtracting from the limit avoids the overflow that bytes_ + bytes could cause; bytes_ never
    // exceeds the limit.
    return calls_ < limits_.calls && bytes <= limits_.bytes - bytes_;
}

bool CallBudget::fits(std::size_t bytes) const {
    std::lock_guard lock(mutex_);
    return fits_locked(bytes);
}

std::shared_ptr<CallBudget::Hold> CallBudget::hold(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        if (!fits_locked(bytes)) {
            return nullptr;
        }
        bytes_ += bytes;
        ++calls_;
    }
    return std::make_shared<Hold>(shared_from_this(), bytes);
}

void CallBudget::give_back(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    bytes_ -= bytes;
    --calls_;
}

}  // namespace rx20::shell
