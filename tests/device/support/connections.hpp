// Test fixtures of a Service connected to a scripted pseudo-terminal module or to the simulator,
// and the requests the tests send.
#pragma once

#include <gtest/gtest.h>

#include <expected>
#include <future>
#include <span>
#include <string_view>

#include "device/catalogue.hpp"
#include "device/service.hpp"
#include "support/pty_module.hpp"
#include "support/state_view.hpp"

namespace rx20::device::testing {

// Only packs the values and checks nothing, so tests can also build requests that the service must
// refuse.
inline CommandRequest request(std::uint8_t command, Bytes parameters = {}, bool confirmed = false) {
    return CommandRequest{command, std::move(parameters), confirmed};
}

// Takes the head by value and returns the extended copy. The suffixes come from the command
// catalogue, so the tests follow it when they change.
inline Bytes with_suffix(Bytes head, std::span<const std::uint8_t> suffix) {
    head.insert(head.end(), suffix.begin(), suffix.end());
    return head;
}

inline CommandRequest set_address(std::uint8_t address) {
    return request(command::set_address, with_suffix({address}, confirmation_suffix::set_address));
}

// Mode 2 with block 9 starts 02 0C 09: the second byte repeats the mode plus 0x0A. Of the four
// value bytes only the first can be chosen.
inline CommandRequest set_auto_mode(std::uint8_t mode, std::uint8_t block, std::uint8_t value0 = 0x01) {
    return request(command::set_auto_mode,
                   with_suffix({mode, static_cast<std::uint8_t>(mode + 0x0A), block, value0, 0x00, 0x00, 0x00},
                               confirmation_suffix::set_auto_mode));
}

// Expects exactly twelve bytes, key A in the first six and key B in the last six. The length is
// not checked here.
inline CommandRequest load_keys(const Bytes& twelve_key_bytes) {
    return request(command::load_keys, with_suffix(twelve_key_bytes, confirmation_suffix::load_keys));
}

// One block number and 16 equal data bytes make 17 parameters. The request is marked as confirmed,
// unlike the others built here.
inline CommandRequest write_block(std::uint8_t block, std::uint8_t fill) {
    Bytes parameters{block};
    parameters.insert(parameters.end(), 16, fill);
    return request(command::write_block, std::move(parameters), true);
}

// A card answer payload with ATQA 04 00 and the given UID.
inline Bytes card_payload(const Bytes& uid) {
    // The leading 0x00 is the status for success.
    Bytes payload{0x00, 0x04, 0x00};
    payload.insert(payload.end(), uid.begin(), uid.end());
    return payload;
}

inline void expect_error(const std::expected<CommandResult, CommandError>& reply, std::string_view code,
                         std::string_view message) {
    // The status is read only when the assertion fails, which is when there is a result to read.
    // The return then leaves this helper and not the calling test.
    ASSERT_FALSE(reply) << "expected " << code << ", got a result with status " << int{reply->status};
    EXPECT_EQ(reply.error().code, code);
    EXPECT_EQ(reply.error().message, message);
}

// Passes when `reply` is a result; otherwise fails with the error's code and text.
inline ::testing::AssertionResult answered(const std::expected<CommandResult, CommandError>& reply) {
    if (reply) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << reply.error().code << ": " << reply.error().message;
}

// Runs `request` on its own thread, as the command layer's blocking pool does.
inline std::future<std::expected<CommandResult, CommandError>> execute_async(Service& service, CommandRequest request) {
    // The request is copied into the thread but the service is only referenced, so it has to
    // outlive the call. Dropping the future blocks until execute returns.
    return std::async(std::launch::async, [&service, request] { return service.execute(request); });
}

// Nothing is connected at the start, so a test can prepare the module or pick a time-out before it
// calls connect().
class PortConnection : public ::testing::Test {
protected:
    Config port_config(std::uint64_t timeout_ms = 1000, std::uint8_t address = 0) {
        return Config{.port = module.port_name(), .baudRate = 115200, .address = address, .timeoutMs = timeout_ms};
    }
    void connect(std::uint64_t timeout_ms = 1000, std::uint8_t address = 0) {
        auto connected = service.connect(port_config(timeout_ms, address));
        // A failure here is fatal for this helper alone; the test body still continues after the
        // call.
        ASSERT_TRUE(connected) << connected.error().message;
    }
    const SharedState& state() { return service.state(); }

    PtyModule module;  // outlives the service, whose worker reads its line
    Service service;
};

// The counterpart without a serial line: the port stays empty, and the product mode can be chosen.
class SimulatedConnection : public ::testing::Test {
protected:
    void connect(std::uint64_t timeout_ms = 1000, std::uint8_t product_mode = 0) {
        auto connected = service.connect(Config{.port = "",
                                                .baudRate = 115200,
                                                .address = 0,
                                                .timeoutMs = timeout_ms,
                                                .simulation = true,
                                                .simulationProductMode = product_mode});
        ASSERT_TRUE(connected) << connected.error().message;
    }
    const SharedState& state() { return service.state(); }

    Service service;
};

}  // namespace rx20::device::testing
