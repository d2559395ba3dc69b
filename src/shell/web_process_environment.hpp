// The environment handed to the web processes the program starts: they inherit it.
#pragma once

namespace rx20::shell {

// Sets, unless the user has set them, the allocator and script engine settings of the web
// processes:
// - glibc's mmap threshold, fixed at its starting value. With the default, sliding threshold, the
//   large short-lived buffers of every redraw move onto the main heap after the first few are
//   freed, and that heap fragments and grows by megabytes a minute while a page redraws (a log
//   table taking a new row every report). Buffers above a fixed threshold are mapped and go back
//   to the system when freed.
// - JavaScriptCore without its optimizing tiers (DFG, and FTL above it). The page's script does
//   little per poll, and the baseline JIT runs it at the same cost; the optimizing tiers compiled
//   the code that runs once per report as it slowly got hot, and kept those compilations, so the
//   web process grew by 4-9 MiB over its first quarter of an hour.
void prepare_web_process_environment();

}  // namespace rx20::shell
