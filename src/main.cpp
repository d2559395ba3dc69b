// The program's entry point.
#include <csignal>

#include "shell/gtk/run.hpp"

int main() {
    // Past a file-size limit a write then fails with EFBIG, which the log writer answers, instead of
    // the signal ending the program with a partial file.
    std::signal(SIGXFSZ, SIG_IGN);
    rx20::shell::run();
}
