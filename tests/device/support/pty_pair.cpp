/*
 * Opens a pseudo-terminal pair, puts its line in raw mode and owns both descriptors until
 * destruction, though the far one can be closed earlier.
 */
#include "support/pty_pair.hpp"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace rx20::device::testing {

PtyPair::PtyPair() {
    std::array<char, 256> path{};
    if (::openpty(&far_, &near_, path.data(), nullptr, nullptr) != 0) {
        throw std::system_error(errno, std::system_category(), "openpty");
    }
    termios raw{};
    ::tcgetattr(near_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(near_, TCSANOW, &raw);
    name_ = path.data();
}

PtyPair::~PtyPair() {
    hang_up();
    ::close(near_);
}

void PtyPair::hang_up() {
    // A second call, such as the destructor's after a hang-up, does nothing.
    if (far_ >= 0) {
        ::close(far_);
        far_ = -1;
    }
}

}  // namespace rx20::device::testing
