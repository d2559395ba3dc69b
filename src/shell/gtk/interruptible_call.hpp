// Running a call that may get stuck in a system call that waits without end, such as GLib's
// blocking open of a FIFO, so that the wait is broken off instead.
#pragma once

#include <chrono>
#include <functional>

namespace rx20::shell {

// Runs `call` on this thread. While it runs longer than `patience`, this thread is signalled every
// `patience`, so that a system call waiting in it (an open, a read, a poll) fails with EINTR. A
// call that moves data without end is not cut short, and neither is a wait on the disk. The
// signal's earlier handling is restored before this returns.
void run_interruptible(const std::function<void()>& call, std::chrono::milliseconds patience);

}  // namespace rx20::shell
