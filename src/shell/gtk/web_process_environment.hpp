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
// - JavaScriptCore's full collections sized to this page's small script heap (3-7 MiB live). By
//   default the engine lets the heap reach 32 MiB, or four times what the last full collection left
//   on machines of 16 GiB and more, before its next full one, and the young collections between
//   them never free what has already grown old: the garbage of every poll and report that outlived
//   one young collection. An idle window floated 30 MiB above its start over an hour and a half, up
//   to 58 MiB over two hours, and gave it all back at once. A floor of 8 MiB, and at most twice the
//   live heap, as the engine already allows on smaller machines, bring the full collection once the
//   old garbage is about the size of the live heap: the idle window stays within about 3 MiB of its
//   start, for about an eighth more of the web process's small CPU time (a full collection every
//   8-20 s, a few milliseconds each).
void prepare_web_process_environment();

}  // namespace rx20::shell
