// The program's entry point.
#include "shell/run.hpp"

int main() { rx20::shell::run(); }
