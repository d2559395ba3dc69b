/*
 * Checks when SnapshotText reuses its kept JSON text and when it writes a new one. Every test
 * calls current on a StateMutex; reuse is recognised by comparing the returned handles, and
 * correctness by comparing the text with a snapshot written directly from the state.
 */
#include "app/snapshot_text.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/json_records.hpp"
#include "app/snapshot.hpp"

namespace rx20::app {
namespace {

// The reference text, made without going through SnapshotText.
std::string written_afresh(device::StateMutex& state) { return snapshot_json(take_snapshot(state).value()); }

TEST(SnapshotText, KeptWhileOnlyReadAndWrittenAgainAfterAnyWritingSection) {
    device::StateMutex state;
    SnapshotText snapshots;
    const auto first = snapshots.current(state).value();
    EXPECT_EQ(*first, written_afresh(state));
    (void)device::read_state(state).value()->logs.entries();
    EXPECT_EQ(snapshots.current(state).value(), first) << "the same text object, not written again";

    device::push_log(**device::lock_state(state), device::Direction::system, std::nullopt, "", "模拟卡片已放入",
                     device::Level::info);
    const auto logged = snapshots.current(state).value();
    EXPECT_NE(logged, first);
    EXPECT_EQ(*logged, written_afresh(state));

    // A writing section counts even when it leaves the value as it was.
    (void)device::lock_state(state).value();
    const auto rewritten = snapshots.current(state).value();
    // A different object with equal text: the writing lock alone makes the kept text stale, with
    // no comparison of contents.
    EXPECT_NE(rewritten, logged);
    EXPECT_EQ(*rewritten, *logged);
}

TEST(SnapshotText, AnotherStateIsWrittenAfresh) {
    device::StateMutex connected;
    (*device::lock_state(connected))->connection.connected = true;
    device::StateMutex fresh;
    SnapshotText snapshots;
    (void)snapshots.current(connected).value();
    // The connected state's text is still kept at this point and must not be returned for the
    // fresh state.
    EXPECT_EQ(*snapshots.current(fresh).value(), written_afresh(fresh));
}

TEST(SnapshotText, PoisonedStateIsRefused) {
    device::StateMutex state;
    SnapshotText snapshots;
    (void)snapshots.current(state).value();
    try {
        // The guard is destroyed while the exception unwinds, which poisons the state.
        auto guard = device::lock_state(state).value();
        throw std::runtime_error("failed inside the lock");
    } catch (const std::runtime_error&) {
    }
    // A text was kept before the fault, so this shows that it is not handed out once the lock is
    // poisoned.
    const auto refused = snapshots.current(state);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), device::command_error(device::Failure::poisoned_lock));
}

}  // namespace
}  // namespace rx20::app
