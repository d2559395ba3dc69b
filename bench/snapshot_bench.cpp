// get_snapshot with a full log book: the time the state lock is held for the copy, the time to
// write the JSON and its size, and the answer of a poll that finds the state unchanged; then, in
// the same run, Node's JSON.stringify of the same snapshot.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/json_records.hpp"
#include "app/snapshot.hpp"
#include "app/snapshot_text.hpp"
#include "device/state_mutex.hpp"

namespace {

using namespace rx20;

// A log book as a session of reads, block reads and writes leaves it: 1,000 entries.
void fill_state(device::DeviceState& state) {
    state.connection = {true, false, "/dev/ttyUSB0", 115200, 0, "current"};
    for (int i = 0; state.logs.entries().size() < device::LogBook::capacity; ++i) {
        device::push_log(state, device::Direction::tx, 0x11, "7F 04 00 11 08 1E", "发送 读块数据", device::Level::info);
        device::push_log(state, device::Direction::rx, 0x91,
                         "7F 1A 00 91 00 04 00 E0 45 AF AB 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 5C",
                         "读块数据：成功", device::Level::success);
        if (i % 10 == 0) {
            device::push_log(state, device::Direction::system, std::nullopt, "",
                             "等待读卡超时：设备可能仍在等卡、认证或等待队列空间，不代表断线。", device::Level::error);
        }
    }
    state.lastCard = device::CardRecord{"ABAF45E0",   "E0 45 AF AB", "04 00", "2880390624", "S50",
                                        device::Bytes(16, 0x5A), 8,    1765000000000};
    state.configuration = device::DeviceConfiguration{0, 115200, 2, 8, {1, 0, 0, 0}, {}, {}, 0, 7, 0, 2500, 1000, 60, 0};
    state.autoMode = 2;
    state.autoBlock = 8;
}

device::StateMutex& full_state() {
    static device::StateMutex state;
    static const bool filled = [] {
        fill_state(**device::lock_state(state));
        return true;
    }();
    (void)filled;
    return state;
}

// Only the call is timed: the lock is taken, the state copied and the lock released inside it.
void BM_SnapshotLockHeld(benchmark::State& run) {
    device::StateMutex& state = full_state();
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        auto snapshot = app::take_snapshot(state);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(snapshot);
        run.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}
BENCHMARK(BM_SnapshotLockHeld)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SnapshotWriteJson(benchmark::State& run) {
    const app::Snapshot snapshot = app::take_snapshot(full_state()).value();
    std::size_t size = 0;
    for (auto _ : run) {
        std::string json = app::snapshot_json(snapshot);
        size = json.size();
        benchmark::DoNotOptimize(json);
    }
    run.counters["json_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SnapshotWriteJson)->Unit(benchmark::kMicrosecond);

// What a poll that finds the state unchanged costs: the kept text, copied as the answer is.
void BM_SnapshotTextUnchanged(benchmark::State& run) {
    device::StateMutex& state = full_state();
    app::SnapshotText snapshots;
    (void)snapshots.current(state);
    for (auto _ : run) {
        std::string json = **snapshots.current(state);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_SnapshotTextUnchanged)->Unit(benchmark::kMicrosecond);

// Hands the same JSON text to Node, which times JSON.stringify of the parsed value.
void compare_with_node() {
    const std::string json = app::snapshot_json(app::take_snapshot(full_state()).value());
    const std::string path = "snapshot_bench_input.json";
    std::ofstream(path, std::ios::binary) << json;
    const std::string command = "node " RX20_BENCH_DIR "/snapshot_stringify.mjs " + path;
    std::printf("\nNode JSON.stringify of the same snapshot (%zu bytes):\n", json.size());
    std::fflush(stdout);
    if (std::system(command.c_str()) != 0) {
        std::printf("  (node did not run)\n");
    }
    std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compare_with_node();
    return 0;
}
