// rx20-headless: the command layer without a window, driven by JSON lines on standard input.
#include <csignal>
#include <iostream>

#include "app/core_framework.hpp"
#include "headless/headless_host.hpp"
#include "headless/standard_input.hpp"

int main() {
    // Past a file-size limit a write then fails with EFBIG, which the log writer answers, and an
    // answer to a reader that has gone fails with EPIPE, which ends the serving, instead of either
    // signal ending the program with a partial file.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    rx20::headless::StandardInput standard_input;
    std::istream in(&standard_input);
    rx20::app::CoreFramework framework;
    return rx20::headless::run_headless(framework, in, std::cout);
}
