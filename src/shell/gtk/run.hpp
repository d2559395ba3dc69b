// The program's start-up and run loop.
#pragma once

namespace rx20::shell {

// Builds the application (managed Service, the command handler, the context built on a thread of
// its own) and runs it; never returns. A failed start ends the process with exit code 101.
[[noreturn]] void run();

}  // namespace rx20::shell
