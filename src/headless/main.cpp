// rx20-headless: the command layer without a window, driven by JSON lines on standard input.
#include <csignal>
#include <iostream>

#include "app/core_framework.hpp"
#include "headless/headless_host.hpp"

int main() {
    // Past a file-size limit a write then fails with EFBIG, which the log writer answers, instead of
    // the signal ending the program with a partial file.
    std::signal(SIGXFSZ, SIG_IGN);
    rx20::app::CoreFramework framework;
    return rx20::headless::run_headless(framework, std::cin, std::cout);
}
