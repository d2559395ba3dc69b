/*
 * Answers the snapshot text from a kept copy as long as the state's change count stands still, and
 * otherwise copies the state and writes the text anew outside the state lock.
 */
#include "app/snapshot_text.hpp"

#include "app/json_records.hpp"
#include "app/snapshot.hpp"

namespace rx20::app {

std::expected<std::shared_ptr<const std::string>, device::CommandError> SnapshotText::current(
    device::StateMutex& state) {
    const std::lock_guard lock(mutex_);
    std::optional<Snapshot> copy;
    std::uint64_t changes = 0;
    {
        auto guard = device::read_state(state);
        if (!guard) {
            return std::unexpected(std::move(guard.error()));
        }
        // Read under the same lock as the copy, so the count belongs to exactly the state that
        // gets written.
        changes = guard->changes();
        if (text_ && written_from_ == &state && written_at_ == changes) {
            return text_;
        }
        copy = copy_snapshot(**guard);
    }
    text_ = std::make_shared<const std::string>(snapshot_json(*copy));
    written_from_ = &state;
    written_at_ = changes;
    return text_;
}

}  // namespace rx20::app
