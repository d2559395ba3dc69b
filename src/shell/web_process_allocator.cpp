#include "shell/web_process_allocator.hpp"

#include <cstdlib>

namespace rx20::shell {

void fix_web_process_mmap_threshold() {
    // glibc's default starting threshold, 128 KiB; setting it at all stops it from sliding.
    setenv("MALLOC_MMAP_THRESHOLD_", "131072", 0);
}

}  // namespace rx20::shell
