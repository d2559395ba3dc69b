/*
 * Tests the commands that work on the shared device state without a serial port: previewing a
 * frame, clearing logs, changing the simulated card and taking a snapshot. The fixture owns one
 * StateMutex; tests prepare it through connect, poison or unlocked, run a command, then read the
 * state back. Refusals are compared with the command_error of the expected Failure, and several
 * tests also check that a refusal changed nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "app/snapshot.hpp"
#include "app/state_commands.hpp"
#include "device/catalogue.hpp"

namespace rx20::app {
namespace {

using device::CommandRequest;
using device::Failure;
using device::command_error;

class StateCommands : public ::testing::Test {
protected:
    void connect(bool simulation) {
        auto guard = device::lock_state(state);
        (*guard)->connection.connected = true;
        (*guard)->connection.simulation = simulation;
    }

    // Throws while the guard is alive, so unwinding poisons the lock. Don't call unlocked()
    // afterwards: lock_state then holds an error and there is no state to dereference.
    void poison() {
        try {
            auto guard = state.lock();
            throw std::runtime_error("fault inside the lock");
        } catch (const std::runtime_error&) {
        }
    }

    // The guard is gone once the reference is returned, so a command called next can take the lock
    // itself.
    device::DeviceState& unlocked() {  // for reading in single-threaded tests only
        return **device::lock_state(state);
    }

    device::StateMutex state;
};

CommandRequest write_block(std::uint8_t block, bool confirmed) {
    CommandRequest request{device::command::write_block, device::Bytes(17, 0x7F), confirmed};
    // The block number replaces the first byte, leaving 16 data bytes of 0x7F. That value is also
    // the frame's start byte, so each one is sent twice.
    request.parameters[0] = block;
    return request;
}

CommandRequest load_keys() {
    CommandRequest request{device::command::load_keys, device::Bytes(18, 0xFF), false};
    // The first 12 bytes stay 0xFF as key material, and the confirmation suffix fills the rest
    // from byte 12.
    std::ranges::copy(device::confirmation_suffix::load_keys, request.parameters.begin() + 12);
    return request;
}

TEST_F(StateCommands, PreviewBeforeAnyConnection) {
    auto preview = preview_command(state, {0x10, {}, false});
    ASSERT_TRUE(preview);
    // The length byte 03 counts address, command and check byte. The check byte is the XOR of what
    // follows the start byte: 03 ^ 00 ^ 10 = 13.
    EXPECT_EQ(preview->hex, "7F 03 00 10 13");
    EXPECT_EQ(preview->length, 5u);
}

TEST_F(StateCommands, PreviewUsesTheStateAddressAndDoublesEscapes) {
    unlocked().connection.address = 0x7F;
    auto preview = preview_command(state, {0x11, {0x04}, false});
    ASSERT_TRUE(preview);
    // The address 7F is doubled on the wire, but the length byte 04 and the check byte count it
    // once: 04 ^ 7F ^ 11 ^ 04 = 6E. The preview length of 7 does include the extra byte.
    EXPECT_EQ(preview->hex, "7F 04 7F 7F 11 04 6E");
    EXPECT_EQ(preview->length, 7u);
}

TEST_F(StateCommands, PreviewHidesKeysAndTrailersWithTheRealLength) {
    // Blocks 3, 7 and 63 each end a group of four, where the keys and access bits of a sector are
    // stored.
    for (const std::uint8_t block : {std::uint8_t{3}, std::uint8_t{7}, std::uint8_t{63}}) {
        auto preview = preview_command(state, write_block(block, true));
        ASSERT_TRUE(preview) << int(block);
        EXPECT_EQ(preview->hex, preview_hidden_text);
        // 17 data bytes of 0x7F are doubled on the wire: 1 + (3 + 1 + 16 doubled) + check byte.
        EXPECT_EQ(preview->length, 1u + 3u + 1u + 32u + 1u) << int(block);
    }
    auto data_block = preview_command(state, write_block(4, false));
    ASSERT_TRUE(data_block);
    // An ordinary data block is shown in full and needs no confirmation. 0x14 is 20: address,
    // command, 17 parameters and check byte.
    EXPECT_TRUE(data_block->hex.starts_with("7F 14 00 12 04 7F 7F"));

    auto keys = preview_command(state, load_keys());
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->hex, "[密钥内容及校验已隐藏]");
    // The start byte, then length, address, command and 18 parameters, then the check byte: 23
    // bytes with nothing doubled.
    EXPECT_EQ(keys->length, 1u + 21u + 1u);
}

TEST_F(StateCommands, PreviewRefusesWhatTheValidatorRefuses) {
    EXPECT_EQ(preview_command(state, write_block(3, false)).error(), command_error(Failure::confirmation_required));
    EXPECT_EQ(preview_command(state, {0x10, {1}, false}).error(), command_error(Failure::invalid_parameters));
    EXPECT_EQ(preview_command(state, {0x13, {}, false}).error(), command_error(Failure::excluded_operation));
    // A refused preview leaves no log entry either.
    EXPECT_TRUE(unlocked().logs.entries().empty());
}

TEST_F(StateCommands, ClearLogsKeepsNumberingAndCounters) {
    for (int i = 0; i < 3; ++i) {
        device::push_log(unlocked(), device::Direction::system, std::nullopt, "", "x", device::Level::error);
    }
    ASSERT_TRUE(clear_logs(state));
    EXPECT_TRUE(unlocked().logs.entries().empty());
    EXPECT_EQ(unlocked().stats.errors, 3u);
    device::push_log(unlocked(), device::Direction::tx, 0x10, "", "next", device::Level::info);
    // The three cleared entries had ids 1 to 3, so the next one gets 4. Numbering does not
    // restart, and an id is not reused after clearing.
    EXPECT_EQ(unlocked().logs.entries().front().id, 4u);
}

TEST_F(StateCommands, SimulateNextCardSwapsAndLogs) {
    connect(true);
    unlocked().simulationCardPresent = false;
    ASSERT_TRUE(simulate_next_card(state));
    // From the default UID the swap leads to AABBCCDD, and it also puts the absent card back.
    EXPECT_EQ(unlocked().simulationUid, (std::array<std::uint8_t, 4>{0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_TRUE(unlocked().simulationCardPresent);
    ASSERT_TRUE(simulate_next_card(state));
    EXPECT_EQ(unlocked().simulationUid, device::default_simulation_uid);
    // A UID that is neither of the two leads to the default as well, just as AABBCCDD does.
    unlocked().simulationUid = {1, 2, 3, 4};
    ASSERT_TRUE(simulate_next_card(state));
    EXPECT_EQ(unlocked().simulationUid, device::default_simulation_uid);

    const auto& logs = unlocked().logs.entries();
    ASSERT_EQ(logs.size(), 3u);
    // The timestamp is taken from the entry itself because the clock value can't be known in
    // advance.
    EXPECT_EQ(logs[1], (device::LogEntry{2, logs[1].timestamp, "system", std::nullopt, "", "已换入另一张模拟卡片", "info"}));
}

TEST_F(StateCommands, SetSimulationCardLogsEveryCall) {
    connect(true);
    ASSERT_TRUE(set_simulation_card(state, true));
    ASSERT_TRUE(set_simulation_card(state, false));
    // The last call wins, and each of the two calls leaves its own log entry.
    EXPECT_FALSE(unlocked().simulationCardPresent);
    const auto& logs = unlocked().logs.entries();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].message, "模拟卡片已放入");
    EXPECT_EQ(logs[1].message, "模拟卡片已移开");
    EXPECT_EQ(logs[1].level, "info");
}

TEST_F(StateCommands, SimulatedCardCommandsNeedAConnectedSimulation) {
    // Both commands must fail and leave the log, the card's presence and its UID as they were. The
    // card starts out present, so an ignored refusal of the "false" call would show.
    const auto refuse = [this](const char* situation) {
        EXPECT_EQ(simulate_next_card(state).error(), command_error(Failure::not_simulation)) << situation;
        EXPECT_EQ(set_simulation_card(state, false).error(), command_error(Failure::not_simulation)) << situation;
        EXPECT_TRUE(unlocked().logs.entries().empty()) << situation;
        EXPECT_TRUE(unlocked().simulationCardPresent) << situation;
        EXPECT_EQ(unlocked().simulationUid, device::default_simulation_uid) << situation;
    };
    refuse("disconnected");
    connect(false);
    refuse("serial port");
    connect(true);
    // The simulation flag stays set here, which proves that the flag alone is not enough without a
    // connection.
    unlocked().connection.connected = false;
    refuse("simulation disconnected");
}

TEST_F(StateCommands, PoisonedLockRefusesEveryCommand) {
    poison();
    const auto poisoned = command_error(Failure::poisoned_lock);
    EXPECT_EQ(take_snapshot(state).error(), poisoned);
    EXPECT_EQ(clear_logs(state).error(), poisoned);
    EXPECT_EQ(preview_command(state, {0x10, {}, false}).error(), poisoned);
    EXPECT_EQ(simulate_next_card(state).error(), poisoned);
    EXPECT_EQ(set_simulation_card(state, true).error(), poisoned);
}

TEST_F(StateCommands, SnapshotCopiesEverything) {
    connect(true);
    device::DeviceState& live = unlocked();
    // One entry more than the log keeps. Ids run from 1 to 1001 and messages from "0" to "1000",
    // so dropping the oldest leaves id 2 in front and "1000" at the back.
    for (int i = 0; i < 1001; ++i) {
        device::push_log(live, device::Direction::rx, 0x90, "", std::to_string(i), device::Level::success);
    }
    live.lastCard = device::CardRecord{};
    live.lastCard->uidHex = "DDCCBBAA";
    live.lastCard->block = 4;
    live.configuration = device::DeviceConfiguration{};
    live.configuration->moduleId = 7;
    live.autoMode = 2;
    live.autoBlock = 4;
    live.simulationUid = {0xAA, 0xBB, 0xCC, 0x0D};
    // Set after the loop, so that anything push_log counted is replaced by known values.
    live.stats = {5, 6, 7};

    auto snapshot = take_snapshot(state);
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->logs.size(), 1000u);
    EXPECT_EQ(snapshot->logs.front().id, 2u);
    EXPECT_EQ(snapshot->logs.back().message, "1000");
    EXPECT_EQ(snapshot->lastCard, live.lastCard);
    EXPECT_EQ(snapshot->configuration, live.configuration);
    EXPECT_EQ(snapshot->autoMode, 2);
    EXPECT_EQ(snapshot->autoBlock, 4);
    // Each byte takes two digits, so 0x0D becomes "0D" and not "D".
    EXPECT_EQ(snapshot->simulationUid, "AABBCC0D");
    EXPECT_EQ(snapshot->stats, (device::Stats{5, 6, 7}));
    EXPECT_TRUE(snapshot->connection.simulation);
}

}  // namespace
}  // namespace rx20::app
