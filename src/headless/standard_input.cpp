#include "headless/standard_input.hpp"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace rx20::headless {

namespace {

constexpr short gone = POLLERR | POLLHUP | POLLNVAL;

// Waits until input can be read; false once the output's reader has gone or polling fails.
bool input_ready() {
    for (;;) {
        pollfd watched[2]{{STDIN_FILENO, POLLIN, 0}, {STDOUT_FILENO, 0, 0}};
        const int polled = ::poll(watched, 2, -1);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled < 0 || (watched[1].revents & gone) != 0) {
            return false;
        }
        if (watched[0].revents != 0) {
            return true;  // bytes, the end, or an error, which the read then tells
        }
    }
}

}  // namespace

StandardInput::int_type StandardInput::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    while (input_ready()) {
        const ssize_t got = ::read(STDIN_FILENO, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
}

}  // namespace rx20::headless
