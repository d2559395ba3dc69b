/*
 * Hands each fuzzer input to the shared decoder check and aborts on failure, so the fuzzer keeps
 * the input.
 */
#include <cstdlib>
#include <cstdio>

#include "decode_frames_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = rx20::fuzz::check_decode_frames({data, size});
    if (!failure.empty()) {
        std::fprintf(stderr, "decode_frames: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
