add_library(rx20_warnings INTERFACE)
target_compile_options(rx20_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
