// The framework services that need no window: the managed `Service`, a `BlockingPool` and the XDG
// Downloads folder. The desktop shell and the headless host build on it.
#pragma once

#include "app/blocking_pool.hpp"
#include "app/framework.hpp"

namespace rx20::app {

class CoreFramework : public Framework {
public:
    explicit CoreFramework(BlockingPool::Limits pool_limits = {}) : pool_(pool_limits) {}

    device::Service& service() override { return service_; }
    SnapshotText& snapshot_text() override { return snapshot_text_; }
    void spawn_blocking(std::function<void()> work) override { pool_.spawn(std::move(work)); }
    [[nodiscard]] std::size_t blocking_threads() const { return pool_.thread_count(); }
    std::optional<std::filesystem::path> download_directory() override;

private:
    device::Service service_;
    SnapshotText snapshot_text_;
    BlockingPool pool_;  // destroyed first: its threads finish their work while the service lives
};

}  // namespace rx20::app
