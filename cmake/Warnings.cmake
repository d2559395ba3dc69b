# The warnings of the project's own targets; each links rx20_warnings. Third-party and generated
# code (the embedded assets, the fuzzers' runtime) does not, so it never fails the build.
option(RX20_WARNINGS_AS_ERRORS "Fail the build on a warning in the project's own code" OFF)
add_library(rx20_warnings INTERFACE)
target_compile_options(rx20_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(RX20_WARNINGS_AS_ERRORS)
  target_compile_options(rx20_warnings INTERFACE -Werror)
endif()
