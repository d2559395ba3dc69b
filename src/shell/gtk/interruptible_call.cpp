#include "shell/gtk/interruptible_call.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <signal.h>

namespace rx20::shell {

namespace {

// Ignored by default: one that comes after the earlier handling is back changes nothing.
constexpr int interrupt_signal = SIGURG;

void on_interrupt(int) {}

// Installs a handler without SA_RESTART, so that the signal breaks off a waiting system call, and
// lets this thread take the signal; puts both back as they were when it ends.
class InterruptHandling {
public:
    InterruptHandling() {
        struct sigaction interrupting {};
        interrupting.sa_handler = on_interrupt;
        sigemptyset(&interrupting.sa_mask);
        ::sigaction(interrupt_signal, &interrupting, &previous_action_);
        sigset_t signal{};
        sigemptyset(&signal);
        sigaddset(&signal, interrupt_signal);
        ::pthread_sigmask(SIG_UNBLOCK, &signal, &previous_mask_);
    }
    InterruptHandling(const InterruptHandling&) = delete;
    InterruptHandling& operator=(const InterruptHandling&) = delete;
    ~InterruptHandling() {
        ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
        ::sigaction(interrupt_signal, &previous_action_, nullptr);
    }

private:
    struct sigaction previous_action_ {};
    sigset_t previous_mask_{};
};

// Signals `target` every `patience` from a thread of its own until it is told that the call ended.
class Watchdog {
public:
    Watchdog(pthread_t target, std::chrono::milliseconds patience) : thread_([this, target, patience] {
        std::unique_lock lock(mutex_);
        while (!ended_changed_.wait_for(lock, patience, [this] { return ended_; })) {
            ::pthread_kill(target, interrupt_signal);
        }
    }) {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        ended_changed_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_changed_;
    bool ended_ = false;
    std::thread thread_;  // last: starts once the members it uses exist
};

}  // namespace

void run_interruptible(const std::function<void()>& call, std::chrono::milliseconds patience) {
    const InterruptHandling handling;
    std::optional<Watchdog> watchdog;
    try {
        watchdog.emplace(::pthread_self(), patience);
    } catch (const std::system_error&) {  // no thread to spare: the call runs unwatched
    }
    call();
}

}  // namespace rx20::shell
