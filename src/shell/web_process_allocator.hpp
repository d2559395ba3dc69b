// The memory allocator setting handed to the web processes the program starts.
#pragma once

namespace rx20::shell {

// Fixes glibc's mmap threshold for the web processes (they inherit the environment) unless the
// user has set one. With the default, sliding threshold, the large short-lived buffers of every
// redraw move onto the main heap after the first few are freed, and that heap fragments and grows
// by megabytes a minute while a page redraws (a log table taking a new row every report). Buffers
// above a fixed threshold are mapped and go back to the system when freed.
void fix_web_process_mmap_threshold();

}  // namespace rx20::shell
