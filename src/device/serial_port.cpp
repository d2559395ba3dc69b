/*
 * Opens and drives a serial line through a non-blocking descriptor that one SerialPort owns. open
 * configures the line, after which read and write_frame use ppoll to wait for input or for room,
 * each with a time limit. System failures come back as a PortError holding the text for errno,
 * while a quiet line or an interrupted read counts as zero bytes.
 */
#include "device/serial_port.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

namespace rx20::device {

namespace {

std::unexpected<PortError> os_error(int error_number) {
    return std::unexpected(PortError{std::system_category().message(error_number)});
}

timespec to_timespec(std::chrono::microseconds wait) {
    // A negative wait becomes zero, since ppoll rejects a negative timeout. A wait of 1,500,000 µs
    // splits into 1 s and 500,000,000 ns.
    const auto clamped = std::max(wait, std::chrono::microseconds::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(clamped);
    return timespec{
        .tv_sec = static_cast<time_t>(seconds.count()),
        .tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(clamped - seconds).count()),
    };
}

// Waits up to `wait` for `events` on `fd`, or until `wake_fd` (unless -1) polls readable; the
// revents of `fd` (0 when only the wake came), 0 after the wait, or -1 with errno set.
int wait_for(int fd, short events, std::chrono::microseconds wait, int wake_fd = -1) {
    // ppoll skips an entry whose descriptor is negative, so a wake_fd of -1 needs no separate
    // case.
    std::array<pollfd, 2> descriptors{pollfd{.fd = fd, .events = events, .revents = 0},
                                      pollfd{.fd = wake_fd, .events = POLLIN, .revents = 0}};
    const timespec limit = to_timespec(wait);
    const int ready = ::ppoll(descriptors.data(), descriptors.size(), &limit, nullptr);
    return ready <= 0 ? ready : descriptors[0].revents;
}

// Poll reports these conditions even when they were not requested.
constexpr short hang_up_events = POLLHUP | POLLERR | POLLNVAL;

// Raw 8N1 at 115200 bit/s, no flow control; a read takes what is there (VMIN 1 with O_NONBLOCK
// answers EAGAIN when nothing is, so a read of 0 bytes is a real end of file).
std::expected<void, PortError> configure_line(int fd) {
    termios line{};
    if (::tcgetattr(fd, &line) != 0) {
        return os_error(errno);
    }
    ::cfmakeraw(&line);
    // CSIZE is a mask over the character-size bits, so it must be cleared before CS8 is set.
    line.c_cflag &= static_cast<tcflag_t>(~(CSTOPB | PARENB | CRTSCTS | CSIZE));
    // CLOCAL ignores the modem control lines, and CREAD enables the receiver.
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | IXANY));
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    if (::cfsetispeed(&line, B115200) != 0 || ::cfsetospeed(&line, B115200) != 0 ||
        ::tcsetattr(fd, TCSANOW, &line) != 0) {
        return os_error(errno);
    }
    return {};
}

}  // namespace

std::chrono::milliseconds write_timeout(std::size_t frame_length, std::uint32_t baud) {
    const std::uint64_t rate = std::max<std::uint32_t>(baud, 1);
    // Counts 10 bits per byte, start and stop bits included, times 1000 for milliseconds. The
    // division rounds up and 100 ms of slack is added: 20 bytes at 115200 give 200,000 / 115,200,
    // rounded up to 2, so 102 ms.
    const std::uint64_t bit_time = frame_length * 10'000ULL;
    return std::chrono::milliseconds((bit_time + rate - 1) / rate + 100);
}

std::expected<SerialPort, PortError> SerialPort::open(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return os_error(errno);
    }
    // Takes ownership at once, so each early return below closes the descriptor. The error text is
    // built from errno before that close can change it.
    SerialPort port(fd);
    if (::isatty(fd) == 0) {
        return os_error(errno);
    }
    // Exclusive mode makes later opens of the same terminal fail for ordinary processes.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        return os_error(errno);
    }
    if (auto configured = configure_line(fd); !configured) {
        return std::unexpected(configured.error());
    }
    return port;
}

SerialPort::SerialPort(SerialPort&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

SerialPort::~SerialPort() { close(); }

void SerialPort::close() {
    if (fd_ >= 0) {
        ::ioctl(fd_, TIOCNXCL);  // a hung-up line refuses this; the close below still releases it
        ::close(fd_);
        // Marks the port closed, so a second close, or the destructor after it, does nothing.
        fd_ = -1;
    }
}

std::expected<void, PortError> SerialPort::clear_buffers() {
    // Discards both input not yet read and output not yet transmitted.
    if (::tcflush(fd_, TCIOFLUSH) != 0) {
        return os_error(errno);
    }
    return {};
}

std::expected<std::size_t, PortError> SerialPort::read(std::span<std::uint8_t> buffer,
                                                       std::chrono::microseconds max_wait, int wake_fd) {
    // A max_wait above read_timeout is cut to it, so a longer wait takes repeated calls.
    const int events = wait_for(fd_, POLLIN, std::min<std::chrono::microseconds>(max_wait, read_timeout), wake_fd);
    if (events < 0 && errno != EINTR) {
        return os_error(errno);
    }
    if (events <= 0) {
        return 0;  // nothing arrived, or the wait was interrupted
    }
    if ((events & POLLNVAL) != 0) {
        return os_error(EBADF);
    }
    // Reads even when a hang-up is flagged, so bytes that arrived before it are still delivered.
    const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
    if (count > 0) {
        return static_cast<std::size_t>(count);
    }
    if (count == 0) {
        return os_error(EIO);  // end of file: the line was hung up
    }
    if (errno != EINTR && errno != EAGAIN) {
        return os_error(errno);
    }
    // With nothing left to read, a hang-up is reported as an error; returning 0 would look like a
    // quiet line, and the next poll would return at once.
    if ((events & hang_up_events) != 0) {
        return os_error(EIO);
    }
    return 0;
}

std::expected<void, PortError> SerialPort::write_frame(std::span<const std::uint8_t> frame, std::uint32_t baud) {
    // This limit applies to each wait for room, not to the whole frame, so a line that keeps
    // accepting bytes may take longer in total.
    const std::chrono::microseconds timeout = write_timeout(frame.size(), baud);
    std::size_t written = 0;
    while (written < frame.size()) {
        // The driver may accept only part of the frame, so the loop continues from the first byte
        // not taken. Success means the driver holds all the bytes, not that they have left the
        // line.
        const ssize_t count = ::write(fd_, frame.data() + written, frame.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            return os_error(errno);
        }
        const int events = wait_for(fd_, POLLOUT, timeout);
        if (events < 0 && errno != EINTR) {
            return os_error(errno);
        }
        if (events == 0) {
            return os_error(ETIMEDOUT);
        }
        // If room is reported along with a hang-up, the loop tries the write again and lets its
        // result decide.
        if (events > 0 && (events & POLLOUT) == 0 && (events & hang_up_events) != 0) {
            return os_error(EIO);
        }
    }
    return {};
}

}  // namespace rx20::device
