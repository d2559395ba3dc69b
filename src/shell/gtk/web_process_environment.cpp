#include "shell/gtk/web_process_environment.hpp"

#include <cstdlib>

namespace rx20::shell {

void prepare_web_process_environment() {
    // glibc's default starting threshold, 128 KiB; setting it at all stops it from sliding.
    setenv("MALLOC_MMAP_THRESHOLD_", "131072", 0);
    setenv("JSC_useDFGJIT", "false", 0);
    // 8 MiB, and a heap that may double (not quadruple) between full collections.
    setenv("JSC_largeHeapSize", "8388608", 0);
    setenv("JSC_heapGrowthMaxIncrease", "1", 0);
}

}  // namespace rx20::shell
