/*
 * Checks the device worker from outside: how its thread sends jobs, matches answers, logs reports
 * and closes the connection. Most tests submit a request through the service, then compare the
 * reply with the log and the stored settings, both read under the state lock. One group runs
 * against the simulator, a second against a scripted module on a pseudo-terminal, and the last
 * calls worker_main directly with hand-made transports. Where an order of events matters, tests
 * wait for a log entry or a recorded request instead of sleeping for a fixed time.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <functional>
#include <thread>

#include "device/answer_handler.hpp"
#include "device/worker.hpp"
#include "support/connections.hpp"

namespace rx20::device::testing {
namespace {

const Bytes first_uid{0xE0, 0x45, 0xAF, 0xAB};
const Bytes second_uid{0xAA, 0xBB, 0xCC, 0xDD};
// The time-out texts differ by what the lost request may have done. A card read may still be held
// by the module, a settings read changes nothing, and a write or setting may already have been
// carried out, so the tests expect the code "uncertain_result" for that last kind and "timeout"
// for the other two.
constexpr std::string_view read_card_timeout =
    "等待读卡超时：设备可能仍在等卡、认证或等待队列空间，不代表断线。已关闭本次连接以隔离迟到应答；"
    "固件没有取消指令，重新连接后旧读卡结果仍可能到达";
constexpr std::string_view settings_timeout =
    "等待设备应答超时，连接已关闭以避免迟到应答误配。请检查卡片、地址、波特率和接线后重新连接";
constexpr std::string_view uncertain_timeout =
    "等待应答超时，设备可能已执行操作。连接已关闭以避免迟到应答误配，请核实设备配置或卡片数据后重新连接；"
    "程序未重试";
constexpr std::string_view reply_lost = "串口连接已关闭，待处理命令已取消";

bool has_entry(const SharedState& state, std::string_view message) { return !entries_with(state, message).empty(); }

std::size_t count_entries(const SharedState& state, std::string_view message) {
    return entries_with(state, message).size();
}

std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    DIR* tasks = ::opendir("/proc/self/task");
    while (dirent* task = ::readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        // An entry whose name cannot be read, such as a thread that ended after the directory was
        // listed, is left out.
        if (std::getline(comm, name)) names.push_back(name);
    }
    ::closedir(tasks);
    return names;
}

// Exactly one: a second worker left over from an earlier connection would fail this too. Linux
// keeps at most 15 characters of a thread name, so the comparison needs a worker_thread_name no
// longer than that.
bool worker_thread_running() { return std::ranges::count(thread_names(), std::string(worker_thread_name)) == 1; }

// Answers the request it is given with `answer`, and every settings read like the simulator.
Script answering(std::uint8_t command, std::function<std::vector<Bytes>(const Frame&)> answer) {
    // Made once per script, outside the lambda, so that successive requests meet the same module
    // and settings persist between them.
    Script module = simulated_module();
    return [module, command, answer](const Frame& request) {
        return request.command == command ? answer(request) : module(request);
    };
}

using SimulatedWorker = SimulatedConnection;

TEST_F(SimulatedWorker, RunsOnAThreadNamedInTheOperatingSystemUntilDisconnected) {
    connect();
    EXPECT_TRUE(worker_thread_running());
    ASSERT_TRUE(service.disconnect());
    // Checked without waiting: the thread must already be gone when disconnect() returns.
    EXPECT_FALSE(worker_thread_running());
}

// Each case bends the stored state under the lock so that the request no longer fits it, then
// expects a refusal that leaves the connection open. The refusal must rest on the stored state
// alone, since nothing may be sent to ask the module.
TEST_F(SimulatedWorker, StoredSettingsRefuseRequestsBeforeAnythingIsSent) {
    struct Case {
        std::string_view name;
        std::function<void(DeviceState&)> setup;
        CommandRequest request;
        std::string_view code;
        std::string_view message;
    };
    const std::string_view conflict = "自动读块与本次目标不同，请先关闭自动读取再读取此块；命令未发送";
    const std::string_view product = "请先读取支持语音与时序的设备配置";
    const std::vector<Case> cases{
        {"block mode on another block",
         [](DeviceState& s) {
             s.autoMode = 2;
             s.autoBlock = 4;
         },
         request(command::read_block, {8}), "automatic_read_conflict", conflict},
        {"block mode on an unknown block",
         [](DeviceState& s) {
             s.autoMode = 2;
             s.autoBlock.reset();
         },
         request(command::read_block, {8}), "automatic_read_conflict", conflict},
        {"voice mode without settings", [](DeviceState& s) { s.configuration.reset(); }, set_auto_mode(3, 4),
         "unsupported_product", product},
        {"timing without a product mode", [](DeviceState& s) { s.configuration->productMode.reset(); },
         request(command::set_startup_timing, {0xC8, 0x00, 0xC8, 0x00}), "unsupported_product", product},
        {"duty without the duty byte", [](DeviceState& s) { s.configuration->initialDutyPercent.reset(); },
         request(command::set_initial_duty, {50}), "unsupported_firmware",
         "当前固件未提供初始占空比，请先读取新版设备配置"},
        {"direction without settings", [](DeviceState& s) { s.configuration.reset(); },
         request(command::set_motor_direction, {1}), "unsupported_firmware",
         "当前固件未提供电机上电方向，请先读取新版设备配置"},
    };
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter and the next log id are taken in the same locked step as the setup, so that
        // what follows can be told apart from what connecting and the earlier cases logged.
        const auto [tx_before, entries_before] = with_state(state(), [&](DeviceState& s) {
            c.setup(s);
            return std::pair{s.stats.tx, s.logs.next_id()};
        });
        expect_error(service.execute(c.request), c.code, c.message);
        with_state(state(), [&](DeviceState& s) {
            EXPECT_EQ(s.stats.tx, tx_before) << "a refused request is not counted";
            EXPECT_TRUE(s.connection.connected);
            for (const LogEntry& entry : s.logs.entries()) {
                if (entry.id < entries_before) continue;
                EXPECT_NE(entry.direction, "tx") << "a refused request is not sent";
            }
            // The refusal itself is logged, as an error that carries the refused command.
            const LogEntry& last = s.logs.entries().back();
            EXPECT_EQ(last.message, c.message);
            EXPECT_EQ(last.level, "error");
            EXPECT_EQ(last.command, c.request.command);
            // The settings read below restores the configuration; the automatic mode is cleared by
            // hand, or a block-mode case would carry over into the next one.
            s.autoMode.reset();
        });
        ASSERT_TRUE(answered(service.execute(request(command::read_configuration)))) << "restores the stored settings";
    }
}

TEST_F(SimulatedWorker, BlockReadIsSentWhenTheAutomaticBlockMatchesOrBlockModeIsOff) {
    connect();
    for (const std::uint8_t mode : {std::uint8_t{2}, std::uint8_t{0}, std::uint8_t{1}}) {
        // The mode is written straight into the stored state rather than set by a command, as the
        // check before sending looks there.
        with_state(state(), [&](DeviceState& s) {
            s.autoMode = mode;
            s.autoBlock = 8;
        });
        auto read = service.execute(request(command::read_block, {8}));
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(read->card->block, 8);
    }
}

// The module reports nothing meanwhile (the second product starts in voice mode, which never
// reports), so no request waits out a report however slow the machine; the longest response
// time-out keeps a slow answer from counting as none.
TEST_F(SimulatedWorker, KeyAndTrailerFramesNeverReachTheLogAsBytes) {
    connect(15000, 1);
    const Bytes keys{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    struct Case {
        CommandRequest request;
        bool hidden;
    };
    // Sectors here have four blocks and the last one holds the keys: 3 closes sector 0 and 63 = 15
    // * 4 + 3 closes sector 15, so both must be hidden. Block 4 opens sector 1 and is ordinary
    // data, which shows that not every write is masked.
    for (const Case& c : {Case{load_keys(keys), true}, Case{write_block(3, 0x11), true},
                          Case{write_block(63, 0x11), true}, Case{write_block(4, 0x5A), false}}) {
        SCOPED_TRACE(std::string(command_name(c.request.command)) + " " + protocol::to_hex(c.request.parameters));
        ASSERT_TRUE(answered(service.execute(c.request)));
        // Searched from the back because the answer is logged after the request, so the newest
        // "tx" entry need not be the last entry.
        const auto tx = with_state(state(), [](DeviceState& s) {
            for (auto it = s.logs.entries().rbegin(); it != s.logs.entries().rend(); ++it) {
                if (it->direction == "tx") return *it;
            }
            return LogEntry{};
        });
        // The frame is built again from the request, so an ordinary entry must show the exact
        // bytes sent, address and framing included.
        const Bytes frame = frame_bytes(0x00, c.request.command, c.request.parameters);
        EXPECT_EQ(tx.hex, c.hidden ? std::string(hidden_key_frame_marker) : protocol::to_hex(frame))
            << (c.hidden ? "a key or trailer frame was logged as bytes" : "an ordinary frame was not logged as bytes");
    }
    ASSERT_TRUE(answered(service.execute(request(command::read_configuration)))) << "the settings read";
    // Reading the trailer back brings its contents in the other direction, so the scan below
    // covers received frames as well as sent ones.
    ASSERT_TRUE(answered(service.execute(request(command::read_block, {3})))) << "the trailer read";
    EXPECT_TRUE(entries_with(state(), "主动上报 · 读卡号：成功").empty()) << "the module reported meanwhile";
    // The whole log is searched, not only the entries of the four writes. One six-byte run is
    // looked for per source: the loaded keys, a key stored in the module and the written trailer.
    for (const LogEntry& entry : log_entries(state())) {
        EXPECT_EQ(entry.hex.find("11 22 33 44 55 66"), std::string::npos) << "the keys were logged: " << entry.message;
        EXPECT_EQ(entry.hex.find("3A 7C 19 E4 52 B8"), std::string::npos)
            << "a stored key was logged: " << entry.message;
        EXPECT_EQ(entry.hex.find("11 11 11 11 11 11"), std::string::npos)
            << "the trailer's bytes were logged: " << entry.message;
    }
}

// The module reports nothing meanwhile: the second product starts in voice mode, which never
// reports, and the card leaves the field before block mode is set. A report that comes in while
// the worker is held up past the quiet-wait limit, as on a loaded machine, rightly answers "busy";
// the longest response time-out keeps a slow answer from counting as none.
TEST_F(SimulatedWorker, SettingCommandsKeepTheStoredSettingsInStepWithTheModule) {
    connect(15000, 1);
    with_state(state(), [](DeviceState& s) { s.simulationCardPresent = false; });
    // The address change comes last. The settings read after it succeeds only if the worker
    // already sends to 0x05, so the loop checks the switch as well.
    const std::vector<CommandRequest> settings{
        load_keys({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
        set_auto_mode(2, 8, 0x05),
        request(command::set_reset_time, {0xE8, 0x03}),
        request(command::set_antenna_gain, {3}),
        request(command::set_startup_timing, {0xD0, 0x07, 0x88, 0x13}),
        request(command::set_initial_duty, {42}),
        request(command::set_motor_direction, {1}),
        set_address(0x05),
    };
    for (const CommandRequest& setting : settings) {
        SCOPED_TRACE(command_name(setting.command));
        auto answer = service.execute(setting);
        ASSERT_TRUE(answered(answer));
        ASSERT_EQ(answer->status, 0);
        // This copy is what the worker derived from the command alone. It must be taken before the
        // next read replaces it with the module's own settings; comparing afterwards would compare
        // the read with itself. For the duty command, for example, 42 must be stored before the
        // module is asked.
        const auto stored = with_state(state(), [](DeviceState& s) { return s.configuration; });
        ASSERT_TRUE(answered(service.execute(request(command::read_configuration))));
        EXPECT_EQ(stored, with_state(state(), [](DeviceState& s) { return s.configuration; }));
    }
    with_state(state(), [](DeviceState& s) {
        // The automatic mode, its block and the connection's address are kept outside the
        // configuration compared above, so they are checked on their own.
        EXPECT_EQ(s.autoMode, 2);
        EXPECT_EQ(s.autoBlock, 8);
        EXPECT_EQ(s.connection.address, 0x05);
    });
}

TEST_F(SimulatedWorker, HeldReadIsAnsweredOnceTheCardArrives) {
    // A long time-out, so that the deadline cannot end the held read before the card is put down.
    connect(15000);
    with_state(state(), [](DeviceState& s) { s.simulationCardPresent = false; });
    auto read = execute_async(service, request(command::read_card_number));
    // The card may arrive only once the request is logged as sent; earlier, the read would find it
    // at once and nothing would be held.
    ASSERT_TRUE(eventually([&] { return has_entry(state(), "发送 读卡号"); }));
    with_state(state(), [](DeviceState& s) {
        s.simulationCardPresent = true;
        s.simulationUid = {0xAA, 0xBB, 0xCC, 0xDD};
    });
    auto answer = read.get();
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(answer->card->uidRawHex, "AA BB CC DD");
}

TEST_F(SimulatedWorker, ReportsEachNewCardOnceWhileIdle) {
    connect();
    const std::string_view report = "主动上报 · 读卡号：成功";
    // The simulator starts with a card in the field, so the first report needs no action from the
    // test.
    ASSERT_TRUE(eventually([&] { return count_entries(state(), report) == 1; }));
    // The card changes without leaving the field in between: a different UID alone must bring a
    // second report.
    with_state(state(), [](DeviceState& s) { s.simulationUid = {0xAA, 0xBB, 0xCC, 0xDD}; });
    ASSERT_TRUE(eventually([&] { return count_entries(state(), report) == 2; }));
    const auto card = with_state(state(), [](DeviceState& s) { return s.lastCard; });
    ASSERT_TRUE(card);
    EXPECT_EQ(card->uidRawHex, "AA BB CC DD");
}

using PortWorker = PortConnection;

// The entries logged from `first_id` on.
std::vector<LogEntry> entries_since(const SharedState& state, std::uint64_t first_id) {
    std::vector<LogEntry> entries = log_entries(state);
    std::erase_if(entries, [first_id](const LogEntry& entry) { return entry.id < first_id; });
    return entries;
}

// The line counts as busy only while the module's thread writes at least every quiet interval; a
// loaded machine may hold that thread up for longer, and the line then rightly falls quiet and the
// request goes out. Such a try shows nothing and is made again, a bounded number of times.
TEST_F(PortWorker, ModuleThatKeepsReportingMakesTheJobBusyAndItsPartialFrameIsKept) {
    constexpr int tries = 20;
    const std::string_view report = "主动上报 · 读卡号：成功";
    connect();
    for (int attempt = 0; attempt < tries; ++attempt) {
        // Taken anew for each try, so that reports from an earlier try are not counted in this
        // one.
        const std::uint64_t first_id = with_state(state(), [](DeviceState& s) { return s.logs.next_id(); });
        const std::size_t requests_before = module.requests().size();
        // Returns with half a frame already written, so the line is busy before the request is
        // made.
        module.start_reporting(frame_bytes(0x00, 0x90, card_payload(first_uid)));
        const auto reply = service.execute(request(command::read_card_number));
        // Stopped before the reply is looked at, whatever it says: this completes the pending
        // frame and leaves the line quiet for the checks or the next try. The result is the exact
        // number of whole frames sent.
        const std::size_t reports = module.stop_reporting();
        // Success and any error other than "busy" both mean that the line was taken as quiet, so
        // the try is void.
        if (reply || reply.error().code != "busy") {
            // Everything the module sent is read before this answer, so the next try starts afresh.
            if (!is_connected(state())) {
                // A try whose request went out may have ended in an error that closed the
                // connection.
                connect();
            }
            ASSERT_TRUE(answered(service.execute(request(command::read_card_number)))) << "after a try that was sent";
            continue;
        }
        expect_error(reply, "busy", "设备持续主动上报，暂未发送命令；请等待串口空闲");
        EXPECT_TRUE(is_connected(state())) << "a busy line closed the connection";
        ASSERT_GT(reports, 0u) << "the module sent no whole report";
        // The end of the last frame may arrive after the busy reply and is then read by the idle
        // worker, hence the wait. With 7 whole frames sent, the log must reach 7 reports; had the
        // busy reply thrown away the half frame it held, one would be missing.
        EXPECT_TRUE(eventually([&] {
            return std::ranges::count(entries_since(state(), first_id), report, &LogEntry::message) ==
                   static_cast<std::ptrdiff_t>(reports);
        })) << "not every one of "
            << reports << " reports was decoded, the one split across the busy reply included";
        EXPECT_EQ(module.requests().size(), requests_before) << "a request was sent while the module reported";
        for (const LogEntry& entry : entries_since(state(), first_id)) {
            EXPECT_EQ(entry.message.find("丢弃损坏帧"), std::string::npos) << "a frame was damaged: " << entry.message;
            EXPECT_NE(entry.message, "发送前已清除静默后的残缺帧") << "the partial frame was cleared";
        }
        return;
    }
    FAIL() << "the line fell quiet in each of " << tries << " tries: the module's thread never kept it busy";
}

// A fragment whose rest never comes must not be joined to the answer that follows. The worker may
// drop it only once the line is quiet, as before that it could still be completed.
TEST_F(PortWorker, PartialFrameLeftOnAQuietLineIsClearedJustBeforeSending) {
    connect();
    const Bytes report = frame_bytes(0x00, 0x90, card_payload(second_uid));
    // Six bytes are fewer than a whole frame. send() returns once they are written, so they
    // precede the request.
    module.send(Bytes(report.begin(), report.begin() + 6));
    auto answer = service.execute(request(command::read_card_number));
    ASSERT_TRUE(answer) << answer.error().message;
    // The UID is that of the module's own card; the fragment came from a report of second_uid, so
    // a mix-up would show here.
    EXPECT_EQ(answer->card->uidRawHex, "E0 45 AF AB");
    const auto entries = log_entries(state());
    const auto cleared = std::ranges::find(entries, "发送前已清除静默后的残缺帧", &LogEntry::message);
    ASSERT_NE(cleared, entries.end());
    EXPECT_EQ(cleared->level, "warning");
    // Guards the access to the next entry, which must be the send itself: nothing may be logged
    // between clearing and sending.
    ASSERT_NE(cleared + 1, entries.end());
    EXPECT_EQ((cleared + 1)->message, "发送 读卡号");
}

// A module that accepts a new address answers from it, and one that refuses answers from the old
// one. So the address an answer must come from depends on its own status: 0x05 for status 0x00,
// 0x01 for anything else.
TEST_F(PortWorker, SetAddressAnswerComesFromTheNewAddressOnlyWhenItSucceeds) {
    struct Case {
        std::string_view name;
        std::vector<Bytes> answers;
        std::uint8_t status;
        std::uint8_t address_after;
        std::size_t unmatched;
    };
    // In the third case the first frame has the right command but claims success from 0x01. It is
    // logged as unmatched and the wait goes on until the frame from 0x05 arrives, so the reply is
    // still a success.
    const std::vector<Case> cases{
        {"success from the new address", {frame_bytes(0x05, 0xAD, {0x00})}, 0x00, 0x05, 0},
        {"failure from the old address", {frame_bytes(0x01, 0xAD, {0xFE})}, 0xFE, 0x01, 0},
        {"success from the old address does not match",
         {frame_bytes(0x01, 0xAD, {0x00}), frame_bytes(0x05, 0xAD, {0x00})},
         0x00,
         0x05,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own line and service, because a successful one changes the address.
        // The script holds a reference to the case, which outlives the line.
        PtyModule line(settings_then(
            [&c](const Frame& request) {
                if (request.command == command::set_address) return c.answers;
                // Echoes the address of the request, so the card read below is answered whichever
                // address the worker now uses; the recorded request then tells which one it was.
                return std::vector<Bytes>{frame_bytes(request.address, 0x90, card_payload(first_uid))};
            },
            0x01));
        Service link;
        ASSERT_TRUE(link.connect(Config{.port = line.port_name(), .address = 0x01, .timeoutMs = 1000}));
        auto answer = link.execute(set_address(0x05));
        ASSERT_TRUE(answer) << answer.error().message;
        EXPECT_EQ(answer->status, c.status);
        with_state(link.state(), [&](DeviceState& s) {
            EXPECT_EQ(s.connection.address, c.address_after);
            // The stored module id must follow the connection's address, or stay with it after a
            // failure.
            EXPECT_EQ(s.configuration->moduleId, c.address_after);
        });
        EXPECT_EQ(count_entries(link.state(), "未匹配应答 · 设置地址：成功"), c.unmatched);
        ASSERT_TRUE(link.execute(request(command::read_card_number)));
        EXPECT_EQ(line.requests().back().address, c.address_after) << "the next frame goes to the module's address";
    }
}

TEST_F(PortWorker, SecondMatchingAnswerInTheSameReadIsAReport) {
    // Both frames go out in a single write, so that the second can already be in the worker's
    // input when the first completes the job. The different UIDs show which one became the reply.
    module.set_script(answering(command::read_card_number, [](const Frame&) {
        Bytes both = frame_bytes(0x00, 0x90, card_payload(first_uid));
        const Bytes second = frame_bytes(0x00, 0x90, card_payload(second_uid));
        both.insert(both.end(), second.begin(), second.end());
        return std::vector<Bytes>{both};
    }));
    connect();
    auto answer = service.execute(request(command::read_card_number));
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(answer->card->uidRawHex, "E0 45 AF AB");
    // The reply can reach the caller before the second frame is logged, so this one is waited for.
    EXPECT_TRUE(eventually([&] { return has_entry(state(), "主动上报 · 读卡号：成功"); }));
    // Messages are compared whole, so the longer report text does not count here: one frame is the
    // answer, the other only a report.
    EXPECT_EQ(count_entries(state(), "读卡号：成功"), 1u);
}

TEST_F(PortWorker, StraysNoiseAndSplitFramesDoNotDisturbTheAnswer) {
    module.set_script(answering(command::read_card_number, [](const Frame&) {
        const Bytes answer = frame_bytes(0x00, 0x90, card_payload(first_uid));
        Bytes noise_then_strays{0x00, 0x11, 0xFD, 0x00, 0x03, 0xAA, 0xBB, 0xCC};
        // Both strays are well-formed frames: one has the right command but comes from address
        // 0x09, the other has the right address but answers a different command. Neither may
        // complete the card read.
        for (const Bytes& stray :
             {frame_bytes(0x09, 0x90, card_payload(second_uid)), frame_bytes(0x00, 0xB0, {0x00, 0x03})}) {
            noise_then_strays.insert(noise_then_strays.end(), stray.begin(), stray.end());
        }
        // The real answer arrives as 1 byte, then 6, then the rest, with a short pause before each
        // write. The worker must keep the pieces together across reads.
        return std::vector<Bytes>{noise_then_strays, Bytes(answer.begin(), answer.begin() + 1),
                                  Bytes(answer.begin() + 1, answer.begin() + 7), Bytes(answer.begin() + 7, answer.end())};
    }));
    connect();
    auto answer = service.execute(request(command::read_card_number));
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(answer->card->uidRawHex, "E0 45 AF AB");
    EXPECT_TRUE(has_entry(state(), "忽略其他地址的应答：09"));
    EXPECT_TRUE(has_entry(state(), "未匹配应答 · 设置天线增益：成功"));
    EXPECT_EQ(count_entries(state(), "读卡号：成功"), 1u);
}

// The frame has the right address and command, but its payload is too short for a card. It is
// logged and dropped, and the job goes on waiting, so the caller gets the time-out rather than an
// error about the payload.
TEST_F(PortWorker, RejectedMatchingAnswerLeavesTheWaitToTheDeadline) {
    module.set_script(answering(command::read_card_number,
                                [](const Frame&) { return std::vector<Bytes>{frame_bytes(0x00, 0x90, {0x00, 0x04})}; }));
    // The test has to sit out the whole time-out, so it is kept short.
    connect(250);
    expect_error(service.execute(request(command::read_card_number)), "timeout", read_card_timeout);
    EXPECT_TRUE(has_entry(state(), "应答负载长度不符合手册"));
    EXPECT_FALSE(is_connected(state())) << "a closing reply finds the connection already closed";
}

// An error status is still an answer: the reply holds a value with the status and its text, and
// the connection stays open.
TEST_F(PortWorker, NonZeroStatusIsAnOrdinaryReplyAndChangesNoSetting) {
    module.set_script(answering(command::set_antenna_gain,
                                [](const Frame&) { return std::vector<Bytes>{frame_bytes(0x00, 0xB0, {0xFE})}; }));
    connect();
    auto answer = service.execute(request(command::set_antenna_gain, {2}));
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(answer->status, 0xFE);
    EXPECT_EQ(answer->message, "读写或参数错误，请检查卡片位置、通信与参数");
    with_state(state(), [](DeviceState& s) {
        EXPECT_TRUE(s.connection.connected);
        // The command asked for 2. As the module refused, the stored gain must still be the 7 read
        // when connecting.
        EXPECT_EQ(s.configuration->antennaGain, 7);
    });
}

TEST_F(PortWorker, DeadlineErrorDependsOnTheCommandAndClosesTheConnection) {
    struct Case {
        CommandRequest request;
        std::string_view code;
        std::string_view message;
    };
    for (const Case& c : {Case{request(command::read_card_number), "timeout", read_card_timeout},
                          Case{request(command::read_configuration), "timeout", settings_timeout},
                          Case{request(command::set_reset_time, {0x00, 0x00}), "uncertain_result", uncertain_timeout}}) {
        SCOPED_TRACE(command_name(c.request.command));
        PtyModule line;
        Service link;
        ASSERT_TRUE(link.connect(Config{.port = line.port_name(), .timeoutMs = 250}));
        // Silenced only after connecting, because connect() itself needs an answer to its settings
        // read.
        line.set_script(silent());
        expect_error(link.execute(c.request), c.code, c.message);
        EXPECT_FALSE(is_connected(link.state())) << "a closing reply finds the connection already closed";
        const auto entries = log_entries(link.state());
        // Guards the access to the last two entries, which must be the send and then the error,
        // with nothing between them.
        ASSERT_GE(entries.size(), 2u);
        EXPECT_EQ(entries[entries.size() - 2].direction, "tx");
        EXPECT_EQ(entries[entries.size() - 2].command, c.request.command);
        EXPECT_EQ(entries.back().direction, "system");
        EXPECT_EQ(entries.back().level, "error");
        EXPECT_EQ(entries.back().command, c.request.command);
        EXPECT_EQ(entries.back().message, c.message);
        // The closed connection refuses the next request at once instead of letting it run into
        // another time-out.
        expect_error(link.execute(request(command::read_card_number)), "not_connected", "请先连接设备");
    }
}

TEST_F(PortWorker, ClosingErrorFailsTheQueuedJobsDisconnected) {
    // Long enough for both further jobs to be queued before the running one reaches its deadline.
    connect(1000);
    module.set_script(silent());
    auto running = execute_async(service, request(command::set_reset_time, {0x00, 0x00}));
    // The first request is the settings read made by connect() and the second is the running
    // command. Once both have arrived, the worker is waiting for an answer and later jobs stay in
    // the queue.
    ASSERT_TRUE(module.wait_for_requests(2));
    auto first_queued = execute_async(service, request(command::read_card_number));
    auto second_queued = execute_async(service, request(command::read_configuration));
    expect_error(running.get(), "uncertain_result", uncertain_timeout);
    // Queued jobs were not sent, so their error is a plain "disconnected" and not the uncertain
    // result of the running one.
    expect_error(first_queued.get(), "disconnected", reply_lost);
    expect_error(second_queued.get(), "disconnected", reply_lost);
    // Still two: neither queued job reached the line before it was closed.
    EXPECT_EQ(module.requests().size(), 2u);
}

TEST_F(PortWorker, DisconnectDuringTheAnswerWaitAnswersTheRunningJob) {
    // With 15 seconds to the deadline, it is the disconnect that ends the wait and not a time-out.
    connect(15000);
    module.set_script(silent());
    auto running = execute_async(service, request(command::set_antenna_gain, {1}));
    // The setting must have reached the module first, because the expected text warns that it may
    // have been carried out.
    ASSERT_TRUE(module.wait_for_requests(2));
    ASSERT_TRUE(service.disconnect());
    expect_error(running.get(), "disconnected", "连接已关闭；已发送的写入或设置命令可能已执行，请核实设备状态");
    const auto entries = log_entries(state());
    ASSERT_GE(entries.size(), 2u);
    // The running job is answered and logged before the closing of the connection is.
    EXPECT_EQ(entries[entries.size() - 2].level, "error");
    EXPECT_EQ(entries.back().message, "连接已关闭");
}

TEST_F(PortWorker, UnplugWhileIdleIsLoggedAndClosesTheConnection) {
    connect();
    module.hang_up();
    // No request is running, so the worker finds the loss by its own idle reading, some time after
    // the hang-up.
    ASSERT_TRUE(eventually([&] { return !is_connected(state()); }));
    const LogEntry last = log_entries(state()).back();
    // On Linux, reading a terminal whose other end has been closed fails with EIO, whose system
    // text is part of the message.
    EXPECT_EQ(last.message, "串口错误：" + std::system_category().message(EIO));
    EXPECT_EQ(last.level, "error");
    // No job was running, so the error belongs to no command.
    EXPECT_EQ(last.command, std::nullopt);
    expect_error(service.execute(request(command::read_card_number)), "not_connected", "请先连接设备");
}

// The same fault gets two codes. A lost card read changed nothing and is a plain serial error,
// while a setting may have taken effect before the line broke, so its result is uncertain.
TEST_F(PortWorker, UnplugWhileWaitingFailsReadsAsSerialErrorsAndOthersAsUncertain) {
    const std::string io_text = std::system_category().message(EIO);
    struct Case {
        CommandRequest request;
        std::string_view code;
        std::string message;
    };
    for (const Case& c :
         {Case{request(command::read_card_number), "serial_error", "串口错误：" + io_text},
          Case{request(command::set_reset_time, {0x00, 0x00}), "uncertain_result",
               "通信中断：" + io_text + "。设备可能已执行写入或设置，连接已关闭；请核实设备状态后重新连接，程序未重试"}}) {
        SCOPED_TRACE(command_name(c.request.command));
        PtyModule line;
        Service link;
        ASSERT_TRUE(link.connect(Config{.port = line.port_name(), .timeoutMs = 15000}));
        line.set_script(silent());
        auto running = execute_async(link, c.request);
        // Waits for the command itself after the settings read, so that the hang-up falls into the
        // wait for the answer and not into the sending.
        ASSERT_TRUE(line.wait_for_requests(2));
        line.hang_up();
        expect_error(running.get(), c.code, c.message);
        EXPECT_FALSE(is_connected(link.state())) << "a closing reply finds the connection already closed";
        EXPECT_EQ(log_entries(link.state()).back().message, c.message);
    }
}

// A test line whose writes succeed at once and that never pauses; subclasses decide what reads bring.
class ScriptedReadTransport : public Transport {
public:
    std::expected<void, CommandError> send(std::span<const std::uint8_t>, std::uint8_t, StateMutex&) override {
        return {};
    }
    // Output never stays pending and both pauses are zero, so a worker on this line goes from one
    // read to the next without sleeping.
    [[nodiscard]] bool output_pending() const override { return false; }
    void idle_turn(StateMutex&) override {}
    std::expected<void, CommandError> before_answer_read(StateMutex&) override { return {}; }
    [[nodiscard]] std::chrono::milliseconds idle_pause() const override { return {}; }
    [[nodiscard]] std::chrono::milliseconds answer_pause() const override { return {}; }
};

// A line whose reads fail in a way no real port does: by throwing.
class ThrowingTransport final : public ScriptedReadTransport {
public:
    std::expected<std::size_t, PortError> read(std::span<std::uint8_t>, std::chrono::microseconds, int) override {
        throw std::runtime_error("unexpected fault");
    }
};

// worker_main has to catch the fault itself, as an exception leaving a thread's function ends the
// whole process. The stop flag stays false here, so the fault alone must end the loop, or the join
// would not return.
TEST(WorkerMain, FaultEscapingTheLoopIsLoggedClosesTheConnectionAndLosesNoReply) {
    auto state = std::make_shared<StateMutex>();
    // No service is involved, so the test marks the connection as open itself; otherwise the later
    // check for a closed one would prove nothing.
    with_state(state, [](DeviceState& s) { s.connection.connected = true; });
    auto [sender, receiver] = new_job_queue();
    std::promise<Reply> promise;
    std::future<Reply> reply = promise.get_future();
    ASSERT_TRUE(sender.try_send(Job{request(command::read_card_number), std::move(promise)}));

    // On a thread of its own, as the worker names its thread and would rename the test's.
    std::thread(worker_main, WorkerInput{.jobs = std::move(receiver),
                                         .stop = std::make_shared<std::atomic<bool>>(false),
                                         .state = state,
                                         .transport = std::make_unique<ThrowingTransport>(),
                                         .response_timeout = std::chrono::milliseconds(1000)})
        .join();

    // The job is destroyed with its promise unfulfilled, which makes the future throw. A caller
    // therefore does not wait forever.
    EXPECT_THROW(reply.get(), std::future_error) << "the caller learns that its reply is lost";
    EXPECT_FALSE(is_connected(state));
    const LogEntry last = log_entries(state).back();
    EXPECT_EQ(last.message, "串口工作线程异常，连接已关闭");
    EXPECT_EQ(last.level, "error");
    // Once the worker has ended, the queue must turn new jobs away as closed, instead of accepting
    // work that nobody will take.
    auto offered = sender.try_send(Job{request(command::read_card_number), {}});
    ASSERT_FALSE(offered);
    EXPECT_EQ(offered.error(), SendRefusal::closed);
}

// A line that never falls quiet: every read brings a noise byte. Its first read also raises the
// stop flag, as a disconnect does while the worker waits for the line to fall quiet; a real line
// cannot be kept busy on a loaded machine without gaps of 30 ms.
class ChattyTransport final : public ScriptedReadTransport {
public:
    explicit ChattyTransport(StopFlag stop) : stop_(std::move(stop)) {}

    std::expected<std::size_t, PortError> read(std::span<std::uint8_t> buffer, std::chrono::microseconds,
                                               int) override {
        // Raised from inside the read, so the stop falls into the quiet-line check on every run,
        // without depending on the timing of two threads.
        stop_->store(true);
        // One byte per read is enough to keep the line from counting as quiet, so the check can
        // end only through the stop flag or its own time limit.
        buffer[0] = 0x00;
        return 1;
    }

private:
    StopFlag stop_;
};

TEST(WorkerMain, StopDuringTheQuietLineCheckCancelsTheJobUnsent) {
    auto state = std::make_shared<StateMutex>();
    with_state(state, [](DeviceState& s) { s.connection.connected = true; });
    auto [sender, receiver] = new_job_queue();
    std::promise<Reply> promise;
    std::future<Reply> reply = promise.get_future();
    ASSERT_TRUE(sender.try_send(Job{request(command::read_card_number), std::move(promise)}));
    // Shared by the worker and the transport: the transport sets it and the worker sees it.
    auto stop = std::make_shared<std::atomic<bool>>(false);

    // The job waits before the thread starts, so the worker's first step takes it and its
    // first read is that of the quiet-line check.
    std::thread(worker_main, WorkerInput{.jobs = std::move(receiver),
                                         .stop = stop,
                                         .state = state,
                                         .transport = std::make_unique<ChattyTransport>(stop),
                                         .response_timeout = std::chrono::milliseconds(1000)})
        .join();

    // The text says that the operation was cancelled, without the warning given after a request
    // was sent, since here the module cannot have acted on it.
    expect_error(reply.get(), "disconnected", "操作已随断开连接取消");
    with_state(state, [](DeviceState& s) {
        // The counter confirms that the job was dropped before sending, although the line had not
        // yet fallen quiet.
        EXPECT_EQ(s.stats.tx, 0u);
        EXPECT_FALSE(s.connection.connected);
        // Asserted before the last entry is read, which needs a log that is not empty.
        ASSERT_EQ(s.logs.entries().size(), 1u) << "nothing but the reply is logged";
        EXPECT_EQ(s.logs.entries().back().message, "操作已随断开连接取消");
        EXPECT_EQ(s.logs.entries().back().command, command::read_card_number);
    });
}

}  // namespace
}  // namespace rx20::device::testing
