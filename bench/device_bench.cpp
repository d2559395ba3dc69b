// Round trip of a read-card command through the device service, the CPU an idle connection costs,
// and how long a disconnect takes, against the simulator and against a module on a pseudo-terminal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/catalogue.hpp"
#include "device/service.hpp"
#include "device/simulator.hpp"
#include "device/worker.hpp"
#include "support/pty_module.hpp"

namespace {

using rx20::device::CommandRequest;
using rx20::device::Config;
using rx20::device::Service;
using rx20::device::testing::PtyModule;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// The waits every command must sit out: the quiet line before it, and the simulator's answer delay.
constexpr double quiet_floor_ms = 30.0;
// 30 ms of quiet line plus 35 ms of answer delay gives 65 ms, which is subtracted from the
// measured times to leave the overhead.
constexpr double simulator_floor_ms = quiet_floor_ms + 35.0;

Config simulation_config() {
    return Config{.port = "", .baudRate = 115200, .address = 0, .timeoutMs = 1000, .simulation = true};
}

// The simulation flag is not set here, so it keeps the default of Config.
Config port_config(const PtyModule& module) {
    return Config{.port = module.port_name(), .baudRate = 115200, .address = 0, .timeoutMs = 1000};
}

// Automatic reading off, so that no report queues up between two measured commands.
void stop_automatic_reports(Service& service) {
    // These seven bytes fill indexes 0 to 6 of the ten parameters, and the confirmation suffix is
    // copied in from index 7. The suffix may therefore hold at most three bytes, or the copy would
    // run past the vector.
    constexpr std::array<std::uint8_t, 7> mode_off{1, 0x0B, 4, 1, 0, 0, 0};
    CommandRequest off{rx20::device::command::set_auto_mode, rx20::protocol::Bytes(10), false};
    std::ranges::copy(mode_off, off.parameters.begin());
    std::ranges::copy(rx20::device::confirmation_suffix::set_auto_mode, off.parameters.begin() + 7);
    // value() throws when the command failed, so no measurement starts with automatic reports
    // still on.
    service.execute(off).value();
}

double percentile(std::vector<double> values, double fraction) {
    std::ranges::sort(values);
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// Gives both the raw latencies and what remains after floor_ms, the wait that no implementation of
// the round trip can avoid. Needs at least one sample, because percentile does.
void report_latencies(benchmark::State& state, const std::vector<double>& samples, double floor_ms) {
    const double median = percentile(samples, 0.5);
    const double p99 = percentile(samples, 0.99);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["floor_ms"] = floor_ms;
    state.counters["overhead_median_ms"] = median - floor_ms;
    state.counters["overhead_p99_ms"] = p99 - floor_ms;
}

// Times each command separately, since percentiles need single samples and the library's own
// timing gives only an average. The service must already be connected.
void measure_round_trips(benchmark::State& state, Service& service, double floor_ms) {
    const CommandRequest read_card{rx20::device::command::read_card_number, {}, false};
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto answer = service.execute(read_card);
        // The clock is read before the answer is examined, so error handling stays out of the
        // sample.
        samples.push_back(Milliseconds(Clock::now() - start).count());
        if (!answer) {
            // After SkipWithError the loop must be left at once; returning also skips the
            // counters, so a failed run reports no latencies.
            state.SkipWithError(answer.error().message.c_str());
            return;
        }
    }
    report_latencies(state, samples, floor_ms);
}

void BM_RoundTripSimulator(benchmark::State& state) {
    Service service;
    service.connect(simulation_config()).value();
    // Must follow connect, because the command goes through the connected service.
    stop_automatic_reports(service);
    measure_round_trips(state, service, simulator_floor_ms);
}
// The iteration count is fixed so that the percentiles rest on 250 samples. Real time is used
// because a round trip is mostly waiting, which CPU time would not show.
BENCHMARK(BM_RoundTripSimulator)->Iterations(250)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoundTripPseudoTerminal(benchmark::State& state) {
    // Declared before the service so that it is destroyed after it: the pseudo-terminal still
    // exists while the service shuts down.
    PtyModule module;
    Service service;
    service.connect(port_config(module)).value();
    measure_round_trips(state, service, quiet_floor_ms);
}
BENCHMARK(BM_RoundTripPseudoTerminal)->Iterations(250)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU time the worker thread has used so far, from the scheduler's own account.
std::optional<std::chrono::nanoseconds> worker_cpu_time() {
    // Linux lists each thread of the process as a directory here, with its name in comm and its
    // scheduler figures in schedstat.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // A thread may end between the listing and the read; a failed read then just moves on to
        // the next one. The kernel keeps at most 15 characters of a thread name, so a longer
        // worker_thread_name would never match.
        if (!std::getline(comm, name) || name != rx20::device::worker_thread_name) continue;
        std::ifstream schedstat(task.path() / "schedstat");
        long long on_cpu_ns = 0;
        // The first number in schedstat is the time spent on the CPU, in nanoseconds.
        if (schedstat >> on_cpu_ns) return std::chrono::nanoseconds(on_cpu_ns);
    }
    return std::nullopt;
}

// Compares the worker's CPU time before and after a sleep in which no command is sent. The service
// must be connected and stay so, since the figures are found through its running worker thread.
void measure_idle_cpu(benchmark::State& state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // past the settings read and any report
    constexpr auto window = std::chrono::seconds(2);
    double percent = 0;
    for (auto _ : state) {
        const auto before = worker_cpu_time();
        const auto start = Clock::now();
        std::this_thread::sleep_for(window);
        const auto after = worker_cpu_time();
        // The measured span is used instead of the nominal window because a sleep may last longer
        // than asked.
        const auto elapsed = Clock::now() - start;
        if (!before || !after) {
            state.SkipWithError("no worker thread found");
            return;
        }
        // For example, 2 ms of CPU time over 2 s gives 0.1 percent of one core. Each iteration
        // overwrites the value, so only the last one is reported.
        percent = 100.0 * static_cast<double>((*after - *before).count()) /
                  static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
    }
    state.counters["worker_cpu_percent_of_core"] = percent;
}

void BM_IdleCpuSimulator(benchmark::State& state) {
    Service service;
    service.connect(simulation_config()).value();
    measure_idle_cpu(state);
}
// One iteration is enough, as it already averages over the two-second window.
BENCHMARK(BM_IdleCpuSimulator)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleCpuPseudoTerminal(benchmark::State& state) {
    PtyModule module;
    Service service;
    service.connect(port_config(module)).value();
    measure_idle_cpu(state);
}
BENCHMARK(BM_IdleCpuPseudoTerminal)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// How long stopping and joining an idle worker takes.
template <class Connect>
void measure_disconnects(benchmark::State& state, Connect connect) {
    // One service is used for all iterations, so each connect must be followed by its disconnect
    // before the next begins.
    Service service;
    std::vector<double> samples;
    for (auto _ : state) {
        // Connecting and settling are kept out of the benchmark's own time, so that it covers the
        // disconnect alone.
        state.PauseTiming();
        connect(service);
        // Gives the new worker time to settle, so that the disconnect does not catch it in the
        // middle of starting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state.ResumeTiming();
        const auto start = Clock::now();
        service.disconnect().value();
        samples.push_back(Milliseconds(Clock::now() - start).count());
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    // Dereferencing the maximum needs at least one sample, which the fixed iteration count of the
    // callers provides.
    state.counters["max_ms"] = *std::ranges::max_element(samples);
}

void BM_DisconnectSimulator(benchmark::State& state) {
    measure_disconnects(state, [](Service& service) { service.connect(simulation_config()).value(); });
}
BENCHMARK(BM_DisconnectSimulator)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DisconnectPseudoTerminal(benchmark::State& state) {
    PtyModule module;
    // The module is captured by reference and serves every reconnection, so its creation is never
    // part of a sample.
    measure_disconnects(state, [&module](Service& service) { service.connect(port_config(module)).value(); });
}
BENCHMARK(BM_DisconnectPseudoTerminal)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
