/*
 * Checks SerialPort against a pseudo-terminal pair, with the port opened on the near end and the
 * test acting as the device on the far end. The first tests cover the write timeout, refused names
 * and line settings. The fixture then opens a port for each test of reading, writing, clearing,
 * hang-up, a full line and interrupted waits. A read that returns zero bytes means silence, while
 * a failure comes back as a PortError holding the system's text.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

#include "device/serial_port.hpp"
#include "protocol/frame_codec.hpp"
#include "support/pty_pair.hpp"

namespace rx20::device {
namespace {

using testing::PtyPair;

// Expected texts come from the same system table at run time, so the tests do not depend on the
// platform's wording.
std::string os_text(int error_number) { return std::system_category().message(error_number); }

// Collects at least count bytes. Each wait is limited to five seconds, and a timeout or error
// returns what has arrived, so a missing byte shows up as a failed comparison instead of a hang.
// Extra bytes are kept and also fail the comparison.
protocol::Bytes read_far_end(int fd, std::size_t count) {
    protocol::Bytes bytes;
    std::array<std::uint8_t, 64> chunk{};
    while (bytes.size() < count) {
        pollfd descriptor{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&descriptor, 1, 5000) <= 0) break;
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    return bytes;
}

void write_far_end(int fd, const protocol::Bytes& bytes) {
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

TEST(WriteTimeout, IsTheTransmissionTimeRoundedUpPlus100Ms) {
    struct Case {
        std::size_t length;
        std::uint32_t baud;
        long expected_ms;
    };
    // The times follow from ten bits per byte. 23 bytes at 115200 take 230 / 115200 s = 1.997 ms,
    // rounded up to 2, plus 100 gives 102. 513 bytes at 2400 take 2137.5 ms, which gives 2238. A
    // baud rate of 0 gives the result for 1 baud, 60000 + 100, instead of a division by zero.
    for (const Case& c : {Case{6, 115200, 101}, Case{23, 115200, 102}, Case{40, 115200, 104}, Case{6, 9600, 107},
                          Case{513, 2400, 2238}, Case{6, 0, 60100}}) {
        EXPECT_EQ(write_timeout(c.length, c.baud).count(), c.expected_ms) << c.length << " bytes at " << c.baud;
    }
}

TEST(SerialPortOpen, RefusesWhatIsNotATerminalWithTheSystemText) {
    struct Case {
        std::string name;
        int error_number;
    };
    // /dev/null can be opened but is no terminal, so it fails with ENOTTY at a later step than a
    // missing path, which gives ENOENT.
    for (const Case& c : {Case{"/dev/null", ENOTTY}, Case{"/nonexistent/rx20-port", ENOENT}, Case{"", ENOENT}}) {
        auto port = SerialPort::open(c.name);
        ASSERT_FALSE(port) << c.name;
        EXPECT_EQ(port.error().text, os_text(c.error_number)) << c.name;
    }
}

TEST(SerialPortOpen, SetsRawEightNoneOneWithoutFlowControlAndTakesTheLineExclusively) {
    PtyPair pty;
    {
        auto port = SerialPort::open(pty.name());
        ASSERT_TRUE(port) << port.error().text;
        termios line{};
        // The settings belong to the line, so the test's own descriptor for the near end sees what
        // the port has set.
        ASSERT_EQ(::tcgetattr(pty.near_end(), &line), 0);
        EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        // Any of these would damage binary frames: ISTRIP turns 0x90 into 0x10, ICRNL turns 0x0D
        // into 0x0A, and IXON swallows 0x11 and 0x13 as flow control.
        EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), 0u);
        // ICANON would hold input back until a line end, and ISIG could turn a 0x03 byte into a
        // signal.
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(line.c_oflag & OPOST, 0u);
        EXPECT_EQ(::cfgetispeed(&line), static_cast<speed_t>(B115200));
        EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B115200));
        int exclusive = 0;
        ASSERT_EQ(::ioctl(pty.near_end(), TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 1);
    }
    // Starts at 1, the opposite of the expected value, so the check passes only if the call really
    // wrote 0.
    int exclusive = 1;
    ASSERT_EQ(::ioctl(pty.near_end(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0) << "closing the port gives the line free again";
}

// Gives each test its own terminal pair with an open port on the near end. A failed assertion in
// SetUp keeps the test body from running, so tests may use port without checking it.
class SerialPortIo : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = SerialPort::open(pty.name());
        ASSERT_TRUE(opened) << opened.error().text;
        port.emplace(std::move(*opened));
    }

    // Whether the far end's bytes have reached the line's input, without taking them.
    bool eventually_readable() {
        pollfd descriptor{.fd = pty.near_end(), .events = POLLIN, .revents = 0};
        return ::poll(&descriptor, 1, 5000) == 1;
    }

    // Makes one read call and returns just the bytes it delivered; an empty result is silence, not
    // a failure.
    std::expected<protocol::Bytes, PortError> read_once() {
        std::array<std::uint8_t, 512> buffer{};
        auto count = port->read(buffer);
        if (!count) return std::unexpected(count.error());
        return protocol::Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*count));
    }

    PtyPair pty;
    // Optional because the port can only be opened in SetUp. Declared after pty, so it is closed
    // before the terminal pair goes.
    std::optional<SerialPort> port;
};

TEST_F(SerialPortIo, SilentLineReadsNothingWithoutError) {
    for (int i = 0; i < 3; ++i) {
        auto bytes = read_once();
        ASSERT_TRUE(bytes) << bytes.error().text;
        EXPECT_TRUE(bytes->empty());
    }
}

TEST_F(SerialPortIo, ReadTakesWhatHasArrived) {
    write_far_end(pty.far_end(), {0x7F, 0x03, 0x00, 0x90, 0x93});
    protocol::Bytes received;
    // One read may deliver only part of the five bytes, so the parts are joined until all have
    // arrived.
    while (received.size() < 5) {
        auto bytes = read_once();
        ASSERT_TRUE(bytes) << bytes.error().text;
        received.insert(received.end(), bytes->begin(), bytes->end());
    }
    EXPECT_EQ(received, (protocol::Bytes{0x7F, 0x03, 0x00, 0x90, 0x93}));
}

TEST_F(SerialPortIo, ClearingTheBuffersDropsWaitingInput) {
    write_far_end(pty.far_end(), {0x01, 0x02, 0x03});
    // Without this wait the bytes could arrive after the buffers were cleared, and the read below
    // would find them.
    ASSERT_TRUE(eventually_readable());
    ASSERT_TRUE(port->clear_buffers());
    auto bytes = read_once();
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->empty());
}

TEST_F(SerialPortIo, WriteFrameReachesTheFarEnd) {
    const protocol::Bytes frame{0x7F, 0x03, 0x00, 0x10, 0x13};
    ASSERT_TRUE(port->write_frame(frame, 115200));
    EXPECT_EQ(read_far_end(pty.far_end(), frame.size()), frame);
}

// Since zero bytes already stand for a silent line, a lost line has to be reported as an error in
// both directions, or a caller would keep waiting for an answer.
TEST_F(SerialPortIo, HangUpIsAnErrorNotSilence) {
    pty.hang_up();
    auto bytes = read_once();
    ASSERT_FALSE(bytes) << "a hung-up line must not read as silence";
    EXPECT_EQ(bytes.error().text, os_text(EIO));
    auto written = port->write_frame(protocol::Bytes{0x7F, 0x03, 0x00, 0x10, 0x13}, 115200);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().text, os_text(EIO));
}

TEST_F(SerialPortIo, WriteFailsWithATimeOutWhenTheLineTakesNoMoreAndReadsStillReturn) {
    const protocol::Bytes frame(513, 0x55);
    std::expected<void, PortError> written;
    // The loop stops at the first write that fails. The limit of 10000 frames, about 5 MB, keeps
    // the test finite if the line never fills.
    for (int i = 0; i < 10000 && (written = port->write_frame(frame, 115200)); ++i) {
    }
    ASSERT_FALSE(written) << "the far end never reads, so the line must fill up";
    EXPECT_EQ(written.error().text, os_text(ETIMEDOUT));
    // A write that timed out must leave the port usable: the next read returns as on a silent
    // line.
    auto bytes = read_once();
    ASSERT_TRUE(bytes) << bytes.error().text;
    EXPECT_TRUE(bytes->empty());
}

// Does nothing, but has to be installed: the default action of SIGUSR1 would end the process.
void ignore_signal(int) {}

TEST_F(SerialPortIo, InterruptedReadsCountAsNothingRead) {
    struct sigaction action {};
    action.sa_handler = ignore_signal;  // no SA_RESTART: the wait is interrupted
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    // Atomic because the reader thread writes these while the main thread polls done.
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::atomic<int> bytes_seen{0};
    // The reader only counts what happens; the main thread checks the totals after the join.
    std::thread reader([&] {
        std::array<std::uint8_t, 512> buffer{};
        for (int i = 0; i < 25; ++i) {
            auto count = port->read(buffer);
            if (!count) {
                failures += 1;
            } else {
                bytes_seen += static_cast<int>(*count);
            }
        }
        done = true;
    });
    const pthread_t target = reader.native_handle();
    // A signal every 2 ms, sent to the reader thread itself, so that its waits are interrupted
    // again and again.
    while (!done) {
        ::pthread_kill(target, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The old handler may come back only after the reader has ended, so that no late signal meets
    // the default action.
    reader.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(bytes_seen, 0);
}

}  // namespace
}  // namespace rx20::device
