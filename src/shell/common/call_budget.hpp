// The bound on what the IPC bridge holds: the bytes and the number of calls that have been read and
// are not yet answered. The page's bridge script keeps the same bound before it posts a call, so
// that a flooding page is refused before its calls cross into this process.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "app/call_text.hpp"

namespace rx20::shell {

struct CallLimits {
    std::size_t bytes;
    std::size_t calls;
};

// Room for one call of the largest size besides the window's own polling and commands.
inline constexpr CallLimits held_call_limits{.bytes = 64 * 1024 * 1024, .calls = 1024};
static_assert(held_call_limits.bytes > app::max_call_bytes);

// The rejection of a call refused by these limits; the bridge script gives the same text.
std::string held_calls_refusal(CallLimits limits);

class CallBudget : public std::enable_shared_from_this<CallBudget> {
public:
    // One call's share, given back by `release` (when the call is answered) or at destruction.
    class Hold {
    public:
        Hold(std::shared_ptr<CallBudget> budget, std::size_t bytes) : budget_(std::move(budget)), bytes_(bytes) {}
        ~Hold() { release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        void release();

    private:
        std::shared_ptr<CallBudget> budget_;
        std::size_t bytes_;
        std::atomic<bool> released_ = false;
    };

    static std::shared_ptr<CallBudget> create(CallLimits limits) {
        return std::shared_ptr<CallBudget>(new CallBudget(limits));
    }

    // Whether a call of `bytes` would fit now.
    [[nodiscard]] bool fits(std::size_t bytes) const;
    // A hold on `bytes` for one call, or nullptr when the call would pass a limit.
    std::shared_ptr<Hold> hold(std::size_t bytes);

private:
    explicit CallBudget(CallLimits limits) : limits_(limits) {}
    [[nodiscard]] bool fits_locked(std::size_t bytes) const;
    void give_back(std::size_t bytes);

    const CallLimits limits_;
    mutable std::mutex mutex_;
    std::size_t bytes_ = 0;
    std::size_t calls_ = 0;
};

}  // namespace rx20::shell
