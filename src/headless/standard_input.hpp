// The host's standard input, which also ends once nobody reads its standard output any more.
#pragma once

#include <array>
#include <streambuf>

namespace rx20::headless {

// Reads file descriptor 0 as it comes, and gives the end of input when it ends, fails, or when file
// descriptor 1 reports that its reader has gone (a pipe or socket closed at the far end): answers
// could no longer be written, so waiting for further calls would serve nobody.
class StandardInput : public std::streambuf {
protected:
    int_type underflow() override;

private:
    std::array<char, 64 * 1024> buffer_{};
};

}  // namespace rx20::headless
