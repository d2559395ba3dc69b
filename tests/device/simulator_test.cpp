/*
 * Feeds request frames straight into a Simulator, without a service or a worker, and checks the
 * bytes it queues, its settings and its automatic card reports. The fixture owns the clock, so
 * answer delays and the anti-reread time pass only when a test adds to it. Most tests follow one
 * path: send a request, let answer() advance the clock and drain the queue, then compare the
 * decoded frame. Draining between steps matters, since answer() accepts exactly one queued frame.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "device/answer_handler.hpp"
#include "device/catalogue.hpp"
#include "device/simulator.hpp"

namespace rx20::device {
namespace {

using protocol::Bytes;
using protocol::Frame;
using namespace std::chrono_literals;

constexpr Simulator::Uid first_uid{0xE0, 0x45, 0xAF, 0xAB};
// Its four bytes cancel out under XOR (AA ^ BB = 11, CC ^ DD = 11), so its check byte is 0x00.
constexpr Simulator::Uid second_uid{0xAA, 0xBB, 0xCC, 0xDD};

Bytes with_suffix(Bytes head, std::span<const std::uint8_t> suffix) {
    head.insert(head.end(), suffix.begin(), suffix.end());
    return head;
}

// The mode is sent twice, the second time with 0x0A added: mode 2 and block 9 become 02 0C 09,
// followed by the value bytes 01 00 00 00 and the confirmation suffix.
Bytes set_auto_mode(std::uint8_t mode, std::uint8_t block) {
    return with_suffix({mode, static_cast<std::uint8_t>(mode + 0x0A), block, 0x01, 0x00, 0x00, 0x00},
                       confirmation_suffix::set_auto_mode);
}

// A simulator on a clock that moves only when the test says so.
class SimulatorTest : public ::testing::Test {
protected:
    // The simulator gets a function that reads the fixture's clock member at each call, so moving
    // the member moves the simulator's time.
    explicit SimulatorTest(std::uint8_t product_mode = 0)
        : simulator(0x00, product_mode, [this] { return now; }) {}

    // Whether a card is present and which one are passed with every request. The defaults describe
    // first_uid lying on a module with address 0x00.
    void request(std::uint8_t command, Bytes parameters = {}, bool present = true, Simulator::Uid uid = first_uid,
                 std::uint8_t address = 0x00) {
        simulator.handle_request(Frame{address, command, std::move(parameters)}, present, uid);
    }

    // Every read it takes to empty the queue, once the answer delay has passed.
    std::vector<std::size_t> read_pieces(Bytes& into) {
        // Collecting an answer costs time on the test clock. Tests that measure an interval
        // afterwards have to subtract this delay.
        now += Simulator::answer_delay;
        std::vector<std::size_t> pieces;
        std::array<std::uint8_t, 512> buffer{};
        // The buffer is far larger than a piece, so the sizes recorded are those the simulator
        // chooses. A read of 0 ends the loop.
        while (const std::size_t count = simulator.read(buffer)) {
            pieces.push_back(count);
            into.insert(into.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
        }
        return pieces;
    }

    // The one answer frame queued, decoded.
    std::optional<Frame> answer() {
        Bytes raw;
        read_pieces(raw);
        protocol::FrameDecoder decoder;
        auto items = protocol::decode_frames(decoder, raw);
        // No frame, more than one and a decoding error all give an empty result, so a test that
        // goes on knows there was a single good frame.
        if (items.size() != 1 || !std::holds_alternative<Frame>(items[0])) return std::nullopt;
        return std::get<Frame>(items[0]);
    }

    // Declared ahead of the simulator, so it is initialised before the object whose clock function
    // reads it.
    Simulator::Clock::time_point now{};
    Simulator simulator;
};

// The answer has 7 payload bytes and 5 of framing, 12 in all, which leave as 5 + 5 + 2. One
// millisecond before the delay is over nothing can be read, although the output already counts as
// pending.
TEST_F(SimulatorTest, AnswerIsReadableOnlyAfterTheDelayAndInPiecesOfFive) {
    request(command::read_card_number);
    std::array<std::uint8_t, 512> buffer{};
    now += Simulator::answer_delay - 1ms;
    EXPECT_EQ(simulator.read(buffer), 0u);
    EXPECT_TRUE(simulator.output_pending());
    Bytes raw;
    EXPECT_EQ(read_pieces(raw), (std::vector<std::size_t>{5, 5, 2}));
    EXPECT_EQ(raw, protocol::build_frame(Frame{0x00, 0x90, {0x00, 0x04, 0x00, 0xE0, 0x45, 0xAF, 0xAB}}).value());
    EXPECT_FALSE(simulator.output_pending());
}

// 34 payload bytes and 5 of framing make 39, which is seven reads of 5 and one of 4.
TEST_F(SimulatorTest, SettingsAnswerIsThirtyNineBytesInEightReads) {
    request(command::read_configuration);
    Bytes raw;
    EXPECT_EQ(read_pieces(raw), (std::vector<std::size_t>{5, 5, 5, 5, 5, 5, 5, 4}));
}

// The delay belongs to the whole queue and not to the single answer: the second request arrives
// just as the first answer falls due and holds that one back too.
TEST_F(SimulatorTest, NewAnswerDelaysBytesStillQueued) {
    request(command::read_card_number);
    now += Simulator::answer_delay;
    request(command::read_configuration);
    std::array<std::uint8_t, 512> buffer{};
    EXPECT_EQ(simulator.read(buffer), 0u);
    now += Simulator::answer_delay;
    EXPECT_EQ(simulator.read(buffer), 5u);
}

// Ties the simulator to the code that handles real answers: its settings frame must be accepted
// there and decode to the very settings the simulator holds, for both products.
TEST_F(SimulatorTest, SettingsAnswerPassesTheAnswerHandlerAndDecodesToItsOwnSettings) {
    for (const std::uint8_t product : {std::uint8_t{0}, std::uint8_t{1}}) {
        Simulator module(0x07, product, [this] { return now; });
        module.handle_request(Frame{0x07, command::read_configuration, {}}, true, first_uid);
        now += Simulator::answer_delay;
        Bytes raw;
        std::array<std::uint8_t, 512> buffer{};
        while (const std::size_t count = module.read(buffer)) raw.insert(raw.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
        protocol::FrameDecoder decoder;
        auto items = protocol::decode_frames(decoder, raw);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(std::get<Frame>(items[0]).payload.size(), 34u);
        StateMutex state;
        // The same address the module was built with, so that connection, frame and decoded
        // settings agree on it.
        state.lock().value()->connection.address = 0x07;
        const CommandRequest read_settings{command::read_configuration, {}, false};
        ASSERT_TRUE(handle_frame(state, items[0], &read_settings)) << "product mode " << int{product};
        EXPECT_EQ(state.lock().value()->configuration, module.settings());
        EXPECT_EQ(module.settings().autoMode, product == 1 ? 3 : 0);
    }
}

TEST_F(SimulatorTest, BlockZeroCarriesTheCurrentUidAndItsCheckByte) {
    request(command::read_block, {0x00}, true, second_uid);
    auto frame = answer();
    ASSERT_TRUE(frame);
    // Status 0x00, two card type bytes and the UID come first, 7 bytes in all. The 16 bytes of the
    // block follow: the UID again, its XOR check byte (0x00 for this card), three fixed bytes and
    // eight letters.
    const Bytes expected{0x00, 0x04, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xAA, 0xBB, 0xCC, 0xDD, 0x00, 0x08, 0x04, 0x00,
                         'b',  'c',  'd',  'e',  'f',  'g',  'h',  'i'};
    EXPECT_EQ(frame->payload, expected);
    EXPECT_EQ(frame->command, 0x91);
}

// Written data belongs to the UID that was present. The first card returns A0 to AF from block 4,
// while the second still has zeros there.
TEST_F(SimulatorTest, WrittenBlockIsReadBackFromTheSameCardOnly) {
    Bytes write{0x04};
    for (std::uint8_t i = 0; i < 16; ++i) write.push_back(static_cast<std::uint8_t>(0xA0 + i));
    request(command::write_block, write);
    auto written = answer();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->payload, (Bytes{0x00, 0x04, 0x00, 0xE0, 0x45, 0xAF, 0xAB}));

    request(command::read_block, {0x04});
    auto same = answer();
    ASSERT_TRUE(same);
    // Skips the 7 bytes ahead of the block data in the answer, and the block number ahead of the
    // data in the request.
    EXPECT_EQ(Bytes(same->payload.begin() + 7, same->payload.end()), Bytes(write.begin() + 1, write.end()));

    request(command::read_block, {0x04}, true, second_uid);
    auto other = answer();
    ASSERT_TRUE(other);
    EXPECT_EQ(Bytes(other->payload.begin() + 7, other->payload.end()), Bytes(16, 0x00));
}

TEST_F(SimulatorTest, SectorTrailerHoldsTheDefaultKeysAndTransportAccessBytes) {
    // Nothing was written before, so this is what the simulator itself puts into block 7, the last
    // of the four blocks of its sector.
    request(command::read_block, {0x07});
    auto frame = answer();
    ASSERT_TRUE(frame);
    const Bytes trailer{0x3A, 0x7C, 0x19, 0xE4, 0x52, 0xB8, 0xED, 0x66, 0x36, 0x16, 0x3A, 0x7C, 0x19, 0xE4, 0x52, 0xB8};
    EXPECT_EQ(Bytes(frame->payload.begin() + 7, frame->payload.end()), trailer);
}

// A write is refused at once when no card is there, while a read waits for one. The answer keeps
// its usual 7 bytes, with zeros in place of the card data.
TEST_F(SimulatorTest, WriteWithoutCardAnswersNoCardStatus) {
    request(command::write_block, Bytes(17, 0x01), false);
    auto frame = answer();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, (Bytes{0xFF, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SimulatorTest, ReadWithoutCardIsHeldUntilACardArrives) {
    request(command::read_block, {0x01}, false);
    EXPECT_FALSE(simulator.output_pending());
    simulator.serve_held_read(false, first_uid);
    EXPECT_FALSE(simulator.output_pending());
    // The held read is answered with the card that arrives, not with the UID that came along with
    // the original request.
    simulator.serve_held_read(true, second_uid);
    auto frame = answer();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->command, 0x91);
    EXPECT_EQ(Bytes(frame->payload.begin() + 3, frame->payload.begin() + 7), (Bytes{0xAA, 0xBB, 0xCC, 0xDD}));
    simulator.serve_held_read(true, second_uid);
    EXPECT_FALSE(simulator.output_pending()) << "a served read is answered once";
}

// A card is present and still no answer is queued. Nor is the read held for later, since serving
// it afterwards yields nothing either.
TEST_F(SimulatorTest, ReadBeyondBlock63IsNeverAnswered) {
    request(command::read_block, {70});
    simulator.serve_held_read(true, first_uid);
    EXPECT_FALSE(simulator.output_pending());
}

TEST_F(SimulatorTest, NewAddressAnswersAndTheOldOneIsIgnored) {
    request(command::set_address, with_suffix({0x05}, confirmation_suffix::set_address));
    auto frame = answer();
    ASSERT_TRUE(frame);
    // The new address takes effect before the answer is built, so a caller waiting for a frame
    // from the old address would miss it.
    EXPECT_EQ(frame->address, 0x05);
    EXPECT_EQ(frame->payload, Bytes{0x00});
    request(command::read_card_number);
    EXPECT_FALSE(simulator.output_pending());
    request(command::read_card_number, {}, true, first_uid, 0x05);
    EXPECT_TRUE(simulator.output_pending());
}

// Times travel with the low byte first: C8 00 is 200, 10 27 is 0x2710 = 10000 and E8 03 is 1000.
// Gain, startup timing, duty and direction come back after the status, while reset time, keys and
// automatic mode are answered with the status alone.
TEST_F(SimulatorTest, SettingCommandsShowInTheSettingsAndEchoTheirValues) {
    request(command::set_antenna_gain, {0x03});
    EXPECT_EQ(answer()->payload, (Bytes{0x00, 0x03}));
    request(command::set_startup_timing, {0xC8, 0x00, 0x10, 0x27});
    EXPECT_EQ(answer()->payload, (Bytes{0x00, 0xC8, 0x00, 0x10, 0x27}));
    request(command::set_initial_duty, {0x64});
    EXPECT_EQ(answer()->payload, (Bytes{0x00, 0x64}));
    request(command::set_motor_direction, {0x01});
    EXPECT_EQ(answer()->payload, (Bytes{0x00, 0x01}));
    request(command::set_reset_time, {0xE8, 0x03});
    EXPECT_EQ(answer()->payload, Bytes{0x00});
    Bytes keys;
    // The bytes 0 to 11 are all different, so a swapped or shifted split into key A and key B
    // would show.
    for (std::uint8_t i = 0; i < 12; ++i) keys.push_back(i);
    request(command::load_keys, with_suffix(keys, confirmation_suffix::load_keys));
    EXPECT_EQ(answer()->payload, Bytes{0x00});
    request(command::set_auto_mode, set_auto_mode(2, 9));
    EXPECT_EQ(answer()->payload, Bytes{0x00});

    const DeviceConfiguration& s = simulator.settings();
    EXPECT_EQ(s.antennaGain, 3);
    EXPECT_EQ(s.rampMs, 200);
    EXPECT_EQ(s.startupDelayMs, 10000);
    EXPECT_EQ(s.initialDutyPercent, 100);
    EXPECT_EQ(s.motorDirection, 1);
    EXPECT_EQ(s.resetMs, 1000);
    EXPECT_EQ(s.keyA, (std::array<std::uint8_t, 6>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.keyB, (std::array<std::uint8_t, 6>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(s.autoMode, 2);
    EXPECT_EQ(s.autoBlock, 9);
    EXPECT_EQ(s.autoInitialValue, (std::array<std::uint8_t, 4>{0x01, 0x00, 0x00, 0x00}));
}

TEST_F(SimulatorTest, CardIsReportedOnceUntilTheAntiRereadTimePasses) {
    simulator.automatic_report(true, first_uid, 0x00);
    auto report = answer();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->command, 0x90);
    simulator.automatic_report(true, first_uid, 0x00);
    EXPECT_FALSE(simulator.output_pending()) << "the same card is announced once";

    request(command::set_reset_time, {0xE8, 0x03});  // 1000 ms
    ASSERT_TRUE(answer());
    simulator.automatic_report(true, first_uid, 0x00);
    ASSERT_TRUE(answer()) << "changing the anti-reread time forgets the card";
    // The report was queued at T and reading it moved the clock to T + delay. This step leads to T
    // + 999 ms, still too early, and the next one to T + 1000 ms, when the card is due again.
    now += 1000ms - Simulator::answer_delay - 1ms;  // reading the report took the answer delay
    simulator.automatic_report(true, first_uid, 0x00);
    EXPECT_FALSE(simulator.output_pending());
    now += 1ms;
    simulator.automatic_report(true, first_uid, 0x00);
    EXPECT_TRUE(simulator.output_pending()) << "reported again once the anti-reread time has passed";
}

// The steps build on one another. The request for address 0x09 produces nothing but still marks
// first_uid as announced, so only a different card brings a report.
TEST_F(SimulatorTest, ReportConditions) {
    simulator.automatic_report(false, first_uid, 0x00);
    EXPECT_FALSE(simulator.output_pending()) << "no card, no report";
    simulator.automatic_report(true, first_uid, 0x09);
    EXPECT_FALSE(simulator.output_pending()) << "a report request for another address is ignored";
    simulator.automatic_report(true, first_uid, 0x00);
    EXPECT_FALSE(simulator.output_pending()) << "the ignored report still counts as the announcement";
    simulator.automatic_report(true, second_uid, 0x00);
    auto report = answer();
    ASSERT_TRUE(report) << "a new card is announced";
    EXPECT_EQ(Bytes(report->payload.begin() + 3, report->payload.end()), (Bytes{0xAA, 0xBB, 0xCC, 0xDD}));
}

// In mode 2 a report looks like the answer to a block read: command 0x91 with 7 + 16 = 23 payload
// bytes. Block 64, the first number past the end, gives no report at all.
TEST_F(SimulatorTest, BlockModeReportsTheAutomaticBlockAndNeverBeyond63) {
    request(command::set_auto_mode, set_auto_mode(2, 8));
    ASSERT_TRUE(answer());
    simulator.automatic_report(true, first_uid, 0x00);
    auto report = answer();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->command, 0x91);
    EXPECT_EQ(report->payload.size(), 23u);

    request(command::set_auto_mode, set_auto_mode(2, 64));
    ASSERT_TRUE(answer());
    simulator.automatic_report(true, first_uid, 0x00);
    EXPECT_FALSE(simulator.output_pending());
}

TEST_F(SimulatorTest, ServingAHeldReadIsNoAnnouncement) {
    simulator.automatic_report(true, first_uid, 0x00);
    ASSERT_TRUE(answer());
    request(command::read_block, {0x01}, false);  // forgets the reported card, then waits for one
    simulator.serve_held_read(true, second_uid);
    ASSERT_TRUE(answer());
    // Had the served read marked second_uid as announced, this call would stay silent.
    simulator.automatic_report(true, second_uid, 0x00);
    EXPECT_TRUE(simulator.output_pending()) << "the served read did not count as an announcement";
}

// Mode 0 reports with command 0x90 and a block read answers with 0x91, so the code of the last
// frame proves that it is the held read and not a second report.
TEST_F(SimulatorTest, ReportKeepsAHeldRead) {
    request(command::set_auto_mode, set_auto_mode(0, 4));
    ASSERT_TRUE(answer());
    request(command::read_block, {0x02}, false);
    simulator.automatic_report(true, first_uid, 0x00);
    ASSERT_TRUE(answer());
    simulator.serve_held_read(true, first_uid);
    auto served = answer();
    ASSERT_TRUE(served);
    EXPECT_EQ(served->command, 0x91);
}

// Runs the same fixture with product mode 1.
class SecondProductSimulator : public SimulatorTest {
protected:
    SecondProductSimulator() : SimulatorTest(1) {}
};

// Mode 3 sends no reports. The attempt made in that mode doesn't use up the announcement either,
// as the same card is reported after the switch to mode 0.
TEST_F(SecondProductSimulator, StartsInVoiceModeAndReportsOnlyOnceSwitched) {
    EXPECT_EQ(simulator.settings().autoMode, 3);
    EXPECT_EQ(simulator.settings().productMode, 1);
    simulator.automatic_report(true, first_uid, 0x00);
    EXPECT_FALSE(simulator.output_pending());
    request(command::set_auto_mode, set_auto_mode(0, 4));
    ASSERT_TRUE(answer());
    simulator.automatic_report(true, first_uid, 0x00);
    EXPECT_TRUE(simulator.output_pending());
}

}  // namespace
}  // namespace rx20::device
