/*
 * Runs each fuzzer input through the shared argument reader check and aborts when an invariant
 * breaks, printing the reason first.
 */
#include <cstdio>
#include <cstdlib>

#include "read_arguments_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = rx20::fuzz::check_read_arguments({data, size});
    if (!failure.empty()) {
        std::fprintf(stderr, "read_arguments: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
