// rx20-headless: the command layer without a window, driven by JSON lines on standard input.
#include <iostream>

#include "app/core_framework.hpp"
#include "headless/headless_host.hpp"

int main() {
    rx20::app::CoreFramework framework;
    return rx20::headless::run_headless(framework, std::cin, std::cout);
}
