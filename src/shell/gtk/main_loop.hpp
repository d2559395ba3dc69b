// Handing work to the main loop from any thread.
#pragma once

#include <functional>

namespace rx20::shell {

// Queues `task` on the default main context, where the main thread's loop runs it; never runs it on
// the calling thread. Once the loop has ended, a task queued is never run.
void post_to_main_loop(std::function<void()> task);

}  // namespace rx20::shell
