/*
 * Checks the shared device state, its log and counters, the millisecond clock helpers and the
 * mutex that guards the state. Log entries go in through push_log, which numbers them, drops the
 * oldest when the log is full and counts errors. The mutex tests reach the state only through
 * guards, and cover poisoning after an exception, the change counter and the moving of a guard.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

#include "device/state_mutex.hpp"

namespace rx20::device {
namespace {

void push_info(DeviceState& state, const std::string& message) {
    push_log(state, Direction::system, std::nullopt, "", message, Level::info);
}

TEST(DeviceState, StartValues) {
    const DeviceState state;
    EXPECT_EQ(state.connection, (ConnectionInfo{false, false, "", 115200, 0, "current"}));
    EXPECT_TRUE(state.logs.entries().empty());
    EXPECT_EQ(state.logs.next_id(), 1u);
    EXPECT_EQ(state.stats, Stats{});
    EXPECT_FALSE(state.lastCard || state.configuration || state.autoMode || state.autoBlock);
    EXPECT_EQ(state.simulationUid, (std::array<std::uint8_t, 4>{0xE0, 0x45, 0xAF, 0xAB}));
    EXPECT_TRUE(state.simulationCardPresent);
}

TEST(LogBook, KeepsTheNewestThousandAndNeverReusesIds) {
    DeviceState state;
    // Each message equals the id its entry gets, so the checks below can tell that entry 1 was
    // dropped and nothing was renumbered.
    for (int i = 1; i <= 1001; ++i) push_info(state, std::to_string(i));
    const auto& entries = state.logs.entries();
    ASSERT_EQ(entries.size(), 1000u);
    EXPECT_EQ(entries.front().id, 2u);
    EXPECT_EQ(entries.front().message, "2");
    EXPECT_EQ(entries.back().id, 1001u);

    state.logs.clear();
    push_info(state, "after clear");
    ASSERT_EQ(state.logs.entries().size(), 1u);
    // Clearing empties the entries but not the id counter: 1001 ids were used before, so the next
    // is 1002.
    EXPECT_EQ(state.logs.entries().front().id, 1002u);
}

TEST(LogBook, ErrorIntoAFullRingCountsAndDropsTheOldest) {
    DeviceState state;
    // Fills the log exactly to its limit, so the error entry takes id 1001 and pushes out id 1.
    for (int i = 0; i < 1000; ++i) push_info(state, "x");
    push_log(state, Direction::system, 0x10, "7F 03 00 10 13", "failed", Level::error);
    EXPECT_EQ(state.stats.errors, 1u);
    EXPECT_EQ(state.logs.entries().size(), 1000u);
    EXPECT_EQ(state.logs.entries().front().id, 2u);
    const LogEntry& last = state.logs.entries().back();
    EXPECT_EQ(last.direction, "system");
    EXPECT_EQ(last.level, "error");
    EXPECT_EQ(last.command, 0x10);
    EXPECT_EQ(last.hex, "7F 03 00 10 13");
}

// A warning and a success leave the error counter alone, whatever their direction.
TEST(LogBook, OnlyErrorEntriesCount) {
    DeviceState state;
    push_log(state, Direction::rx, 0x90, "", "a", Level::warning);
    push_log(state, Direction::tx, 0x10, "", "b", Level::success);
    EXPECT_EQ(state.stats.errors, 0u);
    EXPECT_EQ(state.logs.entries()[0].direction, "rx");
    EXPECT_EQ(state.logs.entries()[1].level, "success");
}

TEST(UnixMs, TruncatesAndClampsBeforeTheEpoch) {
    using namespace std::chrono;
    const system_clock::time_point epoch{};
    // 999.5 ms must give 999, not 1000. The cast is needed because the clock's own tick may be
    // coarser than a microsecond.
    EXPECT_EQ(unix_ms(epoch + duration_cast<system_clock::duration>(microseconds(999'500))), 999u);
    EXPECT_EQ(unix_ms(epoch + seconds(1)), 1000u);
    // The result is unsigned, so without the clamp a time before the epoch would wrap to a huge
    // number.
    EXPECT_EQ(unix_ms(epoch - milliseconds(5)), 0u);
    // Taken before wall, so it cannot be the later of the two unless the clock is set back in
    // between.
    const std::uint64_t before = now_unix_ms();
    const auto wall = static_cast<std::uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    EXPECT_LE(before, wall);
    EXPECT_GT(before, 1'600'000'000'000u);
}

TEST(StateMutex, ExceptionInsideALockedSectionPoisonsForGood) {
    StateMutex state;
    // This guard is a temporary that goes at the end of the statement, so the block below can lock
    // again. It also shows that a normal release does not poison.
    ASSERT_TRUE(lock_state(state).has_value());
    EXPECT_THROW(
        {
            auto guard = lock_state(state).value();
            (*guard).stats.tx = 5;
            throw std::runtime_error("half-updated");
        },
        std::runtime_error);
    // Repeated because the refusal must be permanent: a failed attempt must not clear the poisoned
    // mark.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto again = lock_state(state);
        ASSERT_FALSE(again.has_value());
        EXPECT_EQ(again.error(), command_error(Failure::poisoned_lock));
    }
    // The refused lock is released again: another thread is refused too instead of blocking.
    bool refused = false;
    // If a refused lock were still held, this thread would block and join would hang. Joining
    // first also makes it safe to read the plain bool afterwards.
    std::thread([&] { refused = !state.lock().has_value(); }).join();
    EXPECT_TRUE(refused);
}

TEST(StateMutex, CountsTheWritingSectionsAndNotTheReadingOnes) {
    static_assert(std::is_const_v<std::remove_reference_t<decltype(*std::declval<StateReadGuard&>())>>,
                  "a reading guard cannot write");
    StateMutex state;
    // The guard lives only until the end of the statement, so the lock is free for the next line.
    const std::uint64_t start = read_state(state).value().changes();
    (void)read_state(state).value()->stats.tx;
    (void)state.read().value()->stats.tx;
    EXPECT_EQ(read_state(state).value().changes(), start);
    lock_state(state).value()->stats.tx = 1;
    (void)state.lock().value();
    // Two writing sections have passed, and the second changed nothing. The counter counts
    // sections locked for writing, not actual changes to the state.
    EXPECT_EQ(read_state(state).value().changes(), start + 2);
}

TEST(StateMutex, MovedGuardKeepsTheLockUntilItGoes) {
    StateMutex state;
    {
        auto guard = lock_state(state).value();
        // Both guards go at the end of the block. Only the one that took over the lock may release
        // it; the emptied one must do nothing.
        auto moved = std::move(guard);
        moved->stats.rx = 3;
    }
    auto guard = lock_state(state);
    ASSERT_TRUE(guard.has_value());
    EXPECT_EQ((*guard)->stats.rx, 3u);
}

}  // namespace
}  // namespace rx20::device
