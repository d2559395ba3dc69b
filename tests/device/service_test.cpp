/*
 * Drives a Service through connect, execute and disconnect, then compares the returned error code
 * and text with the log and the shared state left behind. The other end is either a scripted
 * pseudo-terminal module or the built-in simulator. Tests that need an operation in flight start
 * it on a second thread and wait for its "发送" log entry, which shows that the request has gone
 * out, before they interfere. Message texts are compared in full, so rewording one in the service
 * breaks the tests here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>
#include <stdexcept>
#include <system_error>

#include "support/connections.hpp"

namespace rx20::device::testing {
namespace {

// Expected both as the returned error and as the last log entry, so the service has to use one
// text for the two.
constexpr std::string_view settings_timeout =
    "等待设备应答超时，连接已关闭以避免迟到应答误配。请检查卡片、地址、波特率和接线后重新连接";

// Valid as it stands: the port may stay empty because a simulated connection needs none. Tests
// that want a refusal spoil single fields of it.
Config simulation(std::uint64_t timeout_ms = 1000) {
    return Config{.port = "", .baudRate = 115200, .address = 0, .timeoutMs = timeout_ms, .simulation = true};
}

// Asks the platform for the wording of the error number, so the expectation doesn't depend on how
// the C library phrases it.
std::string serial_error_text(int error_number) { return "串口错误：" + std::system_category().message(error_number); }

// Several cases carry two faults, and the reported code shows which check runs first. Product mode
// 2 with profile "Full" gives invalid_product, "Full" with 9600 baud gives invalid_profile, 9600
// baud with time-out 99 gives invalid_baud, and time-out 99 with an empty port gives
// invalid_timeout. The order is therefore product, profile, baud rate, time-out, port.
TEST(ServiceConnect, RefusesBadSettingsInOrderAndChangesNothing) {
    struct Case {
        std::string_view name;
        Config config;
        std::string_view code;
        std::string_view message;
    };
    Config port{.port = "/dev/rx20-none", .timeoutMs = 1000};
    // Takes the configuration by value, so each case alters its own copy and the shared base stays
    // valid for the next one.
    auto with = [](Config config, auto change) {
        change(config);
        return config;
    };
    // Two cases rest on byte counts. The NUL case passes the length 19 (14 for the path, 1 for the
    // NUL, 4 for "junk"), since without it the string would end at the NUL and be an ordinary
    // name. The longest port is 5 + 252 = 257 bytes, one more than the 256 that another test gets
    // as far as opening.
    const std::vector<Case> cases{
        {"product 2 in simulation",
         with(simulation(), [](Config& c) { c.simulationProductMode = 2; c.profile = "Full"; }), "invalid_product",
         "模拟产品必须为翎鹬或墨角蝉"},
        {"profile spelled with a capital", with(port, [](Config& c) { c.profile = "Full"; c.baudRate = 9600; }),
         "invalid_profile", "固件配置必须为 current 或 full"},
        {"baud rate of a simulation", with(simulation(), [](Config& c) { c.baudRate = 9600; c.timeoutMs = 99; }),
         "invalid_baud", "上位机固定使用 115200 bit/s"},
        {"time-out 99", with(port, [](Config& c) { c.timeoutMs = 99; c.port = ""; }), "invalid_timeout",
         "应答超时必须在 100 至 15000 ms 之间"},
        {"time-out 15001", with(port, [](Config& c) { c.timeoutMs = 15001; }), "invalid_timeout",
         "应答超时必须在 100 至 15000 ms 之间"},
        {"blank port", with(port, [](Config& c) { c.port = "   "; }), "invalid_port", "请选择有效串口"},
        {"ideographic space", with(port, [](Config& c) { c.port = "\u3000"; }), "invalid_port", "请选择有效串口"},
        {"no-break space, line separator, byte-order mark and tab",
         with(port, [](Config& c) { c.port = "\u00A0\u2028\uFEFF\t\u202F"; }), "invalid_port", "请选择有效串口"},
        {"NUL inside the name", with(port, [](Config& c) { c.port = std::string("/dev/rx20-none\0junk", 19); }),
         "invalid_port", "请选择有效串口"},
        {"257-byte port", with(port, [](Config& c) { c.port = "/dev/" + std::string(252, 'x'); }), "invalid_port",
         "请选择有效串口"},
    };
    // Shared by all cases, so the empty log after the loop covers every refusal at once.
    Service service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto connected = service.connect(c.config);
        ASSERT_FALSE(connected);
        EXPECT_EQ(connected.error().code, c.code);
        EXPECT_EQ(connected.error().message, c.message);
    }
    EXPECT_TRUE(log_entries(service.state()).empty());
}

// Both ends of the range 100 to 15000 ms are inclusive. The lower one is shown by a failure of the
// right kind: "timeout" can only come after the settings were accepted and the port opened.
// Product mode 7 would be refused for a simulation but doesn't matter for a real port.
TEST(ServiceConnect, AcceptsTheTimeOutLimitsAndIgnoresTheProductOfARealPort) {
    PtyModule silent_module(silent());
    Service service;
    auto shortest = service.connect(Config{.port = silent_module.port_name(), .timeoutMs = 100});
    ASSERT_FALSE(shortest);
    EXPECT_EQ(shortest.error().code, "timeout") << "100 ms is accepted, and the silent module runs into it";
    PtyModule module;
    auto longest =
        service.connect(Config{.port = module.port_name(), .timeoutMs = 15000, .simulationProductMode = 7});
    ASSERT_TRUE(longest) << longest.error().message;
}

TEST(ServiceConnect, OpensThePortNameExactlyAsGivenAndLogsTheFailure) {
    struct Case {
        std::string name;
        int error_number;
    };
    PtyModule module;
    // The first name is 5 + 251 = 256 bytes, the longest that passes validation, and its last
    // component stays below the 255 bytes Linux allows, so the system reports a missing file and
    // not an overlong name. The second shows that surrounding spaces are not trimmed, as the
    // trimmed name would open. The third opens but is no terminal, hence ENOTTY.
    for (const Case& c : {Case{"/dev/" + std::string(251, 'x'), ENOENT}, Case{" " + module.port_name() + " ", ENOENT},
                          Case{"/dev/null", ENOTTY}}) {
        // A new service for each case keeps the expected log at exactly one entry.
        Service service;
        auto connected = service.connect(Config{.port = c.name, .timeoutMs = 1000});
        ASSERT_FALSE(connected);
        EXPECT_EQ(connected.error().code, "serial_error");
        EXPECT_EQ(connected.error().message, serial_error_text(c.error_number));
        const auto entries = log_entries(service.state());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, serial_error_text(c.error_number));
        EXPECT_EQ(entries[0].level, "error");
        EXPECT_FALSE(is_connected(service.state()));
    }
}

// The port given here, "COM7", must not come back: a simulated connection reports the simulator's
// name instead. Address, product mode and profile do carry through, and product 1 starts in
// automatic mode 3 where product 0 starts in 0.
TEST(ServiceConnect, SimulationConnectsUnderTheSimulatorNameWithItsSettingsRead) {
    for (const std::uint8_t product : {std::uint8_t{0}, std::uint8_t{1}}) {
        Service service;
        Config config = simulation();
        config.port = "COM7";
        config.address = 0x2A;
        config.simulationProductMode = product;
        config.profile = "full";
        auto connected = service.connect(config);
        ASSERT_TRUE(connected) << connected.error().message;
        EXPECT_EQ(*connected, (ConnectionInfo{.connected = true,
                                              .simulation = true,
                                              .port = "RX-20 Simulator",
                                              .baudRate = 115200,
                                              .address = 0x2A,
                                              .profile = "full"}));
        with_state(service.state(), [&](DeviceState& s) {
            // A failed ASSERT returns from this lambda only, which is enough to keep the lines
            // below from dereferencing an empty configuration.
            ASSERT_TRUE(s.configuration);
            EXPECT_EQ(s.configuration->moduleId, 0x2A);
            EXPECT_EQ(s.configuration->productMode, product);
            EXPECT_EQ(s.autoMode, product == 1 ? 3 : 0);
            EXPECT_EQ(s.logs.entries().front().message, "模拟设备已连接");
            EXPECT_EQ(s.logs.entries().front().level, "success");
        });
    }
}

TEST(ServiceConnect, ConnectingAgainStopsTheOldWorkerWithoutAClosingEntryAndResetsTheConnection) {
    Service service;
    ASSERT_TRUE(service.connect(simulation()));
    // Moves the simulated card away from its defaults, so that the reset by the next connect can
    // be seen.
    with_state(service.state(), [](DeviceState& s) {
        s.simulationCardPresent = false;
        s.simulationUid = {1, 2, 3, 4};
    });
    PtyModule module;
    auto connected = service.connect(Config{.port = module.port_name(), .timeoutMs = 1000});
    ASSERT_TRUE(connected) << connected.error().message;
    EXPECT_FALSE(connected->simulation);
    EXPECT_EQ(connected->port, module.port_name());
    EXPECT_TRUE(entries_with(service.state(), "连接已关闭").empty());
    EXPECT_EQ(entries_with(service.state(), "模拟设备已连接").size(), 1u);
    EXPECT_EQ(entries_with(service.state(), "串口已连接 · 8N1").size(), 1u);
    with_state(service.state(), [](DeviceState& s) {
        // Each of the two connects sends one request, the reading of the settings, so a counter
        // that restarted would show 1 here.
        EXPECT_EQ(s.stats.tx, 2u) << "counters run on across connections";
        EXPECT_TRUE(s.simulationCardPresent);
        EXPECT_EQ(s.simulationUid, default_simulation_uid);
    });
}

// Connect A waits for a silent module when connect B arrives and stops A's worker: A fails, and
// its clean-up leaves B's connection alone.
TEST(ServiceConnect, AConnectThatFailsLeavesTheConnectThatReplacedItConnected) {
    PtyModule silent_module(silent());
    Service service;
    // Declared after the service and the module, so it is destroyed first. The future of
    // std::async waits for its thread, which keeps both alive until connect A has returned, even
    // when an assertion leaves the test early.
    auto first = std::async(std::launch::async, [&] {
        return service.connect(Config{.port = silent_module.port_name(), .timeoutMs = 5000});
    });
    // Shorter than A's time-out of 5 seconds, so that A is still waiting for its answer when B
    // arrives.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (entries_with(service.state(), "发送 读取全部配置").empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    auto second = service.connect(simulation());
    ASSERT_TRUE(second) << second.error().message;
    // Waiting for A's result first means that its clean-up is over before the state is examined.
    // The code "disconnected" instead of "timeout" tells that A was stopped and didn't simply run
    // out of time.
    const auto replaced = first.get();
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.error().code, "disconnected");
    EXPECT_TRUE(is_connected(service.state()));
    EXPECT_TRUE(entries_with(service.state(), "连接已关闭").empty());
    // A flag could be right while the worker is gone, so a real command checks that B's connection
    // still works.
    auto card = service.execute(request(command::read_card_number));
    ASSERT_TRUE(card) << card.error().message;
    EXPECT_EQ(card->status, 0);
}

// A settings answer that contradicts itself counts as no answer: connect keeps waiting and ends in
// the same time-out as with a silent module.
TEST(ServiceConnect, ModuleThatGivesNoUsableSettingsTimesOutAndIsClosedAgain) {
    struct Case {
        std::string_view name;
        Script script;
    };
    // As long as a real settings answer, 34 bytes with status 0x00 in front, so that the refusal
    // comes from the contents and not from the length.
    Bytes payload(34, 0x00);
    payload[1] = 0x09;  // the module id differs from the answering address
    payload[3] = 0xC2;  // 115200 bit/s
    payload[4] = 0x01;
    const Bytes invalid_settings = frame_bytes(0x00, 0xB1, payload);
    for (const Case& c : {Case{"silent", silent()},
                          Case{"invalid settings", [invalid_settings](const Frame&) {
                                   return std::vector<Bytes>{invalid_settings};
                               }}}) {
        SCOPED_TRACE(c.name);
        PtyModule module(c.script);
        Service service;
        auto connected = service.connect(Config{.port = module.port_name(), .timeoutMs = 100});
        ASSERT_FALSE(connected);
        EXPECT_EQ(connected.error().code, "timeout");
        EXPECT_EQ(connected.error().message, settings_timeout);
        EXPECT_FALSE(is_connected(service.state()));
        const auto entries = log_entries(service.state());
        // A lower bound, because further entries may stand between the request and the time-out.
        // It also guards the access to the second entry.
        ASSERT_GE(entries.size(), 3u);
        EXPECT_EQ(entries.front().message, "串口已连接 · 8N1");
        EXPECT_EQ(entries[1].message, "发送 读取全部配置");
        EXPECT_EQ(entries.back().message, settings_timeout);
        EXPECT_TRUE(entries_with(service.state(), "连接已关闭").empty());
    }
}

// A failure status is a definite answer, so connect gives up at once with its own error code.
// Unlike after a time-out, the log then ends with the closing entry.
TEST(ServiceConnect, SettingsAnsweredWithAFailureStatusIsConfigurationFailed) {
    PtyModule module([](const Frame&) { return std::vector<Bytes>{frame_bytes(0x00, 0xB1, {0xFF})}; });
    Service service;
    auto connected = service.connect(Config{.port = module.port_name(), .timeoutMs = 1000});
    ASSERT_FALSE(connected);
    EXPECT_EQ(connected.error().code, "configuration_failed");
    EXPECT_EQ(connected.error().message, "读取模块配置失败：未检测到卡片");
    EXPECT_FALSE(is_connected(service.state()));
    EXPECT_EQ(log_entries(service.state()).back().message, "连接已关闭");
}

TEST(ServiceExecute, ValidatesFirstThenNeedsAConnectionAndLogsNothing) {
    Service service;
    // This request is wrong in two ways, with a parameter the command doesn't take and without a
    // connection. The parameter error wins.
    expect_error(service.execute(request(command::read_card_number, {0x01})), "invalid_parameters",
                 "命令参数长度或确认字节不符合手册");
    expect_error(service.execute(request(command::read_card_number)), "not_connected", "请先连接设备");
    EXPECT_TRUE(log_entries(service.state()).empty());
}

// The queue holds eight jobs besides the one being worked on. One job is kept running by taking
// the card away, nine more are offered, and 9 - 8 = 1 is refused.
TEST(ServiceExecute, NinthQueuedJobIsBusyAndQueuedJobsFailWhenTheConnectionCloses) {
    Service service;
    ASSERT_TRUE(service.connect(simulation(15000)));
    with_state(service.state(), [](DeviceState& s) { s.simulationCardPresent = false; });
    auto running = execute_async(service, request(command::read_card_number));
    // The running job must have left the queue before the others are offered, or it would take one
    // of the eight places and two jobs would be refused.
    ASSERT_TRUE(eventually([&] { return !entries_with(service.state(), "发送 读卡号").empty(); }));

    std::vector<std::future<std::expected<CommandResult, CommandError>>> offered;
    for (std::uint8_t block = 0; block < 9; ++block) {
        offered.push_back(execute_async(service, request(command::read_block, {block})));
    }
    auto is_ready = [](auto& reply) { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    // The nine threads race for the queue, so which job is refused is not fixed. The test looks
    // for the one future that is ready while the other eight still wait.
    ASSERT_TRUE(eventually([&] { return std::ranges::count_if(offered, is_ready) == 1; }));
    auto busy = std::ranges::find_if(offered, is_ready);
    expect_error(busy->get(), "busy", "命令队列已满，请等待当前操作完成");
    // A future gives its result once, so the refused one has to go before the loop below collects
    // the rest.
    offered.erase(busy);

    ASSERT_TRUE(service.disconnect());
    // The running job was already sent and may have taken effect, so its text differs from that of
    // the queued jobs, which never left.
    expect_error(running.get(), "disconnected", "连接已关闭；已发送的写入或设置命令可能已执行，请核实设备状态");
    for (auto& queued : offered) {
        expect_error(queued.get(), "disconnected", "串口连接已关闭，待处理命令已取消");
    }
    EXPECT_EQ(entries_with(service.state(), "发送 读块数据").size(), 0u) << "no queued job was started";
}

// Disconnecting without a connection succeeds quietly, both before the first connect and after the
// first disconnect. Three calls therefore leave one closing entry.
TEST(ServiceDisconnect, LogsTheClosingOnlyWhenAConnectionWasOpen) {
    Service service;
    ASSERT_TRUE(service.disconnect());
    EXPECT_TRUE(log_entries(service.state()).empty());
    ASSERT_TRUE(service.connect(simulation()));
    ASSERT_TRUE(service.disconnect());
    ASSERT_TRUE(service.disconnect());
    const auto closed = entries_with(service.state(), "连接已关闭");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].level, "info");
    EXPECT_FALSE(is_connected(service.state()));
    expect_error(service.execute(request(command::read_card_number)), "not_connected", "请先连接设备");
}

TEST(Service, PoisonedStateFailsEveryOperationWithTheRestartText) {
    Service service;
    ASSERT_TRUE(service.connect(simulation()));
    // The exception has to pass the guard while it holds the lock, because that is what poisons
    // the state. Catching it outside the inner scope lets the test go on with the poisoned state.
    try {
        auto guard = service.state()->lock().value();
        throw std::runtime_error("fault inside the locked state");
    } catch (const std::runtime_error&) {
    }
    const std::string_view restart = "内部状态锁异常，请重新启动程序";
    expect_error(service.execute(request(command::read_card_number)), "internal_error", restart);
    auto disconnected = service.disconnect();
    ASSERT_FALSE(disconnected);
    EXPECT_EQ(disconnected.error().message, restart);
    auto connected = service.connect(simulation());
    ASSERT_FALSE(connected);
    EXPECT_EQ(connected.error().code, "internal_error");
    EXPECT_EQ(connected.error().message, restart);
}

// Here the job is already waiting when the state is poisoned, so the worker has to notice it in
// the middle of the wait. The time-out of 15 seconds keeps an ordinary time-out from ending the
// job first.
TEST(Service, StateFoundPoisonedDuringAnAnswerWaitEndsTheJobWithInternalError) {
    Service service;
    ASSERT_TRUE(service.connect(simulation(15000)));
    with_state(service.state(), [](DeviceState& s) { s.simulationCardPresent = false; });
    auto running = execute_async(service, request(command::read_card_number));
    ASSERT_TRUE(eventually([&] { return !entries_with(service.state(), "发送 读卡号").empty(); }));
    try {
        auto guard = service.state()->lock().value();
        throw std::runtime_error("fault inside the locked state");
    } catch (const std::runtime_error&) {
    }
    expect_error(running.get(), "internal_error", "内部状态锁异常，请重新启动程序");
}

}  // namespace
}  // namespace rx20::device::testing
