/*
 * Drives the commands as the page does, by name with JSON arguments, and compares the answers they
 * resolve or reject with. `call` gives a finished answer, while `start` gives a future, which lets
 * tests overlap calls or keep one waiting. Most tests use the fixture's framework; two build their
 * own, for a short thread keep-alive and for a stalled folder lookup. Within a test the calls
 * share one device state, so their order matters, and a snapshot at the end shows what they
 * changed or left alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/dispatch.hpp"
#include "app/framework_texts.hpp"
#include "app/json_records.hpp"
#include "app/run_blocking.hpp"
#include "app/snapshot.hpp"
#include "downloads/download_directory.hpp"
#include "support/seam.hpp"
#include "../log_export/temp_dir.hpp"

namespace rx20::app {
namespace {

using test_support::Answer;
using test_support::call;
using test_support::rejected;
using test_support::resolved;

// A full snapshot before any command has changed the state. Tests compare against it after refused
// calls to show that these left no log line and no counter behind.
const std::string fresh_snapshot =
    R"({"connection":{"connected":false,"simulation":false,"port":"","baudRate":115200,"address":0,)"
    R"("profile":"current"},"logs":[],"lastCard":null,"stats":{"tx":0,"rx":0,"errors":0},)"
    R"("simulationCardPresent":true,"simulationUid":"E045AFAB","autoMode":null,"autoBlock":null,)"
    R"("configuration":null})";

// Connects without hardware: simulation is on, so the port may stay empty. The outer `config` key
// is the argument name that connect_device looks up.
const std::string simulation_config =
    R"({"config":{"port":"","baudRate":115200,"address":0,"timeoutMs":1000,"simulation":true,)"
    R"("simulationProductMode":0,"profile":"current"}})";

// Builds the expected rejection through the program's own error functions, so a test using it pins
// which failure is chosen, not how it is worded.
Answer error_answer(device::Failure failure) {
    return rejected(command_error_json(device::command_error(failure)));
}

// For looking at single fields; parsing into plain json sorts the keys, so this cannot check their
// order.
nlohmann::json value_of(const Answer& answer) { return nlohmann::json::parse(answer.json); }

class Dispatch : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, so each one starts with a framework of its
    // own.
    test_support::SeamFramework framework;
};

TEST_F(Dispatch, NamesMatchExactly) {
    const char* not_commands[] = {"Get_snapshot", "GET_SNAPSHOT", "get_snapshot ", " get_snapshot", "get_snapshots",
                                  "get_snapsho",  "",             "list_port",     "clear_logs\n", "list-ports"};
    // The names differ from real ones by case, a space, a letter, a newline or a dash. For each,
    // dispatch_invoke returns false and calls neither callback, which leaves answering to its
    // caller.
    for (const char* name : not_commands) {
        bool answered = false;
        const bool taken = dispatch_invoke(framework, {name, nlohmann::json::object(),
                                                       [&](std::string) { answered = true; },
                                                       [&](std::string) { answered = true; }});
        EXPECT_FALSE(taken) << '"' << name << '"';
        EXPECT_FALSE(answered) << '"' << name << '"';
    }
    EXPECT_EQ(command_not_found_rejection("Get_snapshot"), R"("Command Get_snapshot not found")");
    // The exact spelling is answered by the same framework, so the refusals above come from the
    // names alone.
    EXPECT_EQ(call(framework, "get_snapshot"), resolved(fresh_snapshot));
}

TEST_F(Dispatch, ArgumentFaultsAreRefusedAndChangeNothing) {
    const rx20::test_support::TempDir temp;
    // Points saves at an empty folder, so that the check at the end can show that the refused
    // save_log_export calls wrote no file.
    framework.downloads = temp.path();
    struct Case {
        const char* command;
        const char* arguments;
        const char* rejection;
    };
    // The address 300 row also lacks `timeoutMs`: the bad value is reported, not the missing
    // field. The array row stops after the timeout, one element short of the simulation flag,
    // which has no default.
    const Case cases[] = {
        {"connect_device", R"({})",
         "Invalid argument `config` for command connect_device: command connect_device needs the key `config`"},
        {"connect_device", R"({"config":{"port":"","baudRate":115200,"address":300,"simulation":true}})",
         "Invalid argument `config` for command connect_device: invalid value: integer `300`, expected u8"},
        {"connect_device", R"({"config":["",115200,0,1000]})",
         "Invalid argument `config` for command connect_device: invalid length 4, expected struct Config with 7 "
         "elements"},
        {"execute_command", R"({"request":{"command":16.0,"parameters":[]}})",
         "Invalid argument `request` for command execute_command: invalid type: floating-point number `16.0`, "
         "expected u8"},
        {"execute_command", R"({"request":{"command":16}})",
         "Invalid argument `request` for command execute_command: missing field `parameters`"},
        {"preview_command", R"({"Request":{"command":16,"parameters":[]}})",
         "Invalid argument `request` for command preview_command: command preview_command needs the key `request`"},
        {"set_simulation_card", R"({"present":"true"})",
         R"(Invalid argument `present` for command set_simulation_card: invalid type: string "true", expected a boolean)"},
        {"set_simulation_card", R"({"present":1})",
         "Invalid argument `present` for command set_simulation_card: invalid type: integer `1`, expected a boolean"},
        {"save_log_export", R"({"content":"x"})",
         "Invalid argument `filename` for command save_log_export: command save_log_export needs the key `filename`"},
        {"save_log_export", R"({"filename":"a.log","content":7})",
         "Invalid argument `content` for command save_log_export: invalid type: integer `7`, expected a string"},
    };
    for (const Case& c : cases) {
        // A rejection is itself JSON, so the expected message goes through json_string, which
        // quotes it and escapes the quotes inside it.
        EXPECT_EQ(call(framework, c.command, c.arguments), rejected(json_string(c.rejection))) << c.arguments;
    }
    EXPECT_EQ(call(framework, "get_snapshot"), resolved(fresh_snapshot));
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(Dispatch, CommandsWithoutArgumentsIgnoreWhatIsSent) {
    // Disconnecting while nothing is connected resolves as well; it is not treated as a fault.
    EXPECT_EQ(call(framework, "disconnect_device", R"({"anything":[1,2]})"), resolved("null"));
    EXPECT_EQ(call(framework, "clear_logs", R"({"x":1})"), resolved("null"));
    EXPECT_EQ(call(framework, "get_snapshot", R"({"x":1})"), resolved(fresh_snapshot));  // nothing was logged
}

TEST_F(Dispatch, DeviceCommandsRefusedByTheService) {
    // Both requests are well-formed and nothing is connected, yet the second fails on its
    // parameters: these are checked before the connection.
    EXPECT_EQ(call(framework, "execute_command", R"({"request":{"command":16,"parameters":[]}})"),
              error_answer(device::Failure::not_connected));
    EXPECT_EQ(call(framework, "execute_command", R"({"request":{"command":16,"parameters":[1]}})"),
              error_answer(device::Failure::invalid_parameters));
    // The reader takes 9600 as a valid u32 and `Full` as a valid string; the service is what
    // refuses them, each with its own failure.
    EXPECT_EQ(call(framework, "connect_device",
                   R"({"config":{"port":"","baudRate":9600,"address":0,"timeoutMs":1000,"simulation":true}})"),
              error_answer(device::Failure::invalid_baud));
    EXPECT_EQ(call(framework, "connect_device",
                   R"({"config":{"port":"x","baudRate":115200,"address":0,"timeoutMs":1000,"simulation":true,)"
                   R"("profile":"Full"}})"),
              error_answer(device::Failure::invalid_profile));
    EXPECT_EQ(call(framework, "simulate_next_card"), error_answer(device::Failure::not_simulation));
    EXPECT_EQ(call(framework, "set_simulation_card", R"({"present":true})"),
              error_answer(device::Failure::not_simulation));
    EXPECT_EQ(call(framework, "get_snapshot"), resolved(fresh_snapshot));
}

TEST_F(Dispatch, PreviewThroughTheSeam) {
    // Nothing is connected here, so a preview needs no device.
    EXPECT_EQ(call(framework, "preview_command", R"({"request":{"command":16,"parameters":[]}})"),
              resolved(R"({"hex":"7F 03 00 10 13","length":5})"));
    // The length is still given when the bytes are hidden. Command 16 without parameters takes 5
    // bytes, so the 17 parameters here make 5 + 17 = 22.
    EXPECT_EQ(call(framework, "preview_command",
                   R"({"request":{"command":18,"parameters":[7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"confirmedWrite":true}})"),
              resolved(R"({"hex":"[密钥内容及校验已隐藏]","length":22})"));
    // The same parameters in the array form without a third element: the confirmation defaults to
    // false, and even the preview is refused.
    EXPECT_EQ(call(framework, "preview_command", R"({"request":[18,[7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]]})"),
              error_answer(device::Failure::confirmation_required));
}

TEST_F(Dispatch, PoisonedStateAnswersInternalError) {
    // The exception leaves the block while the guard is held, so the guard is destroyed during
    // unwinding and the state counts as poisoned from then on. The handler is empty because only
    // that effect on the lock matters.
    try {
        auto guard = framework.service().state()->lock();
        throw std::runtime_error("fault inside the lock");
    } catch (const std::runtime_error&) {
    }
    const Answer poisoned = error_answer(device::Failure::poisoned_lock);
    // Reading, clearing, previewing and simulating each report the poisoned lock as an ordinary
    // rejection, so the page gets an answer instead of a crash.
    EXPECT_EQ(call(framework, "get_snapshot"), poisoned);
    EXPECT_EQ(call(framework, "clear_logs"), poisoned);
    EXPECT_EQ(call(framework, "preview_command", R"({"request":{"command":16,"parameters":[]}})"), poisoned);
    EXPECT_EQ(call(framework, "simulate_next_card"), poisoned);
}

TEST_F(Dispatch, SimulatedSession) {
    // The configuration names no port; the answer carries the simulator's name in its place.
    EXPECT_EQ(call(framework, "connect_device", simulation_config),
              resolved(R"({"connected":true,"simulation":true,"port":"RX-20 Simulator","baudRate":115200,"address":0,)"
                       R"("profile":"current"})"));

    const Answer read = call(framework, "execute_command", R"({"request":{"command":16,"parameters":[]}})");
    ASSERT_TRUE(read.ok) << read.json;
    // Only the start is compared, because the timestamp after it differs from run to run. In the
    // data, 4,0 is the `atqaHex` 04 00, and 224,69,175,171 is E0 45 AF AB, the raw UID. `uidHex`
    // has these bytes reversed, ABAF45E0, and `uidDecimal` is that number: 2880390624.
    EXPECT_TRUE(read.json.starts_with(
        R"({"command":16,"status":0,"data":[0,4,0,224,69,175,171],"message":"成功","card":{"uidHex":"ABAF45E0",)"
        R"("uidRawHex":"E0 45 AF AB","atqaHex":"04 00","uidDecimal":"2880390624","cardType":"S50","data":null,)"
        R"("block":null,"timestamp":)"))
        << read.json;

    // Switches to another card and then takes it away. The snapshot below keeps the two apart: the
    // new UID is shown although no card is present.
    EXPECT_EQ(call(framework, "simulate_next_card"), resolved("null"));
    EXPECT_EQ(call(framework, "set_simulation_card", R"({"present":false})"), resolved("null"));
    // The module answers a write without a card with status FF: a result, not a rejection.
    EXPECT_EQ(call(framework, "execute_command",
                   R"({"request":{"command":18,"parameters":[4,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]}})"),
              resolved(R"({"command":18,"status":255,"data":[255,0,0,0,0,0,0],"message":"未检测到卡片","card":null})"));

    nlohmann::json snapshot = value_of(call(framework, "get_snapshot"));
    EXPECT_EQ(snapshot["simulationUid"], "AABBCCDD");
    EXPECT_EQ(snapshot["simulationCardPresent"], false);
    EXPECT_EQ(snapshot["configuration"]["moduleId"], 0);
    const auto logs_before = snapshot["logs"].size();
    ASSERT_GE(logs_before, 6u);
    // Kept for the comparison after clearing: the numbering goes on, so the line written by the
    // disconnect gets last_id + 1 and not a first id again. The counters outlive both calls too.
    const auto last_id = snapshot["logs"].back()["id"].get<std::uint64_t>();
    const nlohmann::json stats = snapshot["stats"];

    EXPECT_EQ(call(framework, "clear_logs"), resolved("null"));
    EXPECT_EQ(call(framework, "disconnect_device"), resolved("null"));
    snapshot = value_of(call(framework, "get_snapshot"));
    ASSERT_EQ(snapshot["logs"].size(), 1u);
    EXPECT_EQ(snapshot["logs"][0]["message"], "连接已关闭");
    EXPECT_EQ(snapshot["logs"][0]["id"], last_id + 1);
    EXPECT_EQ(snapshot["stats"], stats);
    EXPECT_EQ(snapshot["connection"]["connected"], false);

    // The disconnect ended the simulation as well, so the call that worked earlier in this session
    // is refused.
    EXPECT_EQ(call(framework, "simulate_next_card"), error_answer(device::Failure::not_simulation));
}

// Each kind of change, made through the commands as the front end makes it, shows in the very next
// snapshot: the answered text is the state written afresh, never a text kept from before.
TEST_F(Dispatch, EveryChangeShowsInTheNextSnapshot) {
    std::string quiet_simulation_config = simulation_config;
    // 25 is the length of the replaced text, quotes and digit included. The text must occur in
    // simulation_config exactly like this: otherwise find gives npos and replace throws.
    quiet_simulation_config.replace(quiet_simulation_config.find(R"("simulationProductMode":0)"), 25,
                                    R"("simulationProductMode":1)");
    struct Step {
        const char* name;
        const char* command;
        const char* arguments;
    };
    // The steps share one session, so their order counts: the device steps need the connection
    // made first, and clearing the log shows a change only because earlier steps wrote lines.
    const Step steps[] = {
        // A second-product module does not report cards by itself, so nothing changes between two steps.
        {"connect", "connect_device", quiet_simulation_config.c_str()},
        {"card read: log, counters, last card", "execute_command", R"({"request":{"command":16,"parameters":[]}})"},
        {"settings read: configuration", "execute_command", R"({"request":{"command":49,"parameters":[]}})"},
        {"setting applied", "execute_command", R"({"request":{"command":48,"parameters":[5]}})"},
        {"card removed", "set_simulation_card", R"({"present":false})"},
        {"another card", "simulate_next_card", "{}"},
        {"log cleared", "clear_logs", "{}"},
        {"disconnect", "disconnect_device", "{}"},
    };
    std::string shown = call(framework, "get_snapshot").json;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(call(framework, step.command, step.arguments).ok);
        // Each step is checked three ways: the snapshot differs from the one before it, equals one
        // built directly from the state, and stays the same when polled again without a step in
        // between.
        const Answer polled = call(framework, "get_snapshot");
        EXPECT_NE(polled.json, shown);
        EXPECT_EQ(polled, resolved(snapshot_json(take_snapshot(*framework.service().state()).value())));
        shown = polled.json;
        EXPECT_EQ(call(framework, "get_snapshot").json, shown) << "a poll with nothing new";
    }
}

TEST_F(Dispatch, OverlappingExecutesAllGetAnswers) {
    ASSERT_TRUE(call(framework, "connect_device", simulation_config).ok);
    std::vector<std::future<Answer>> answers;
    for (int i = 0; i < 4; ++i) {
        // Starting does not wait for the answer, so the reads can overlap. The futures are kept in
        // the vector and collected only after all four have been started.
        answers.push_back(*test_support::start(framework, "execute_command",
                                               R"({"request":{"command":17,"parameters":[8]}})"));
    }
    for (auto& answer : answers) {
        const Answer result = answer.get();
        ASSERT_TRUE(result.ok) << result.json;
        // The request's parameter was block 8, and each of the answers must carry it back in its
        // card.
        EXPECT_EQ(value_of(result)["card"]["block"], 8);
    }
}

// A burst of listings and connects, each answered; the threads it took end after the keep-alive,
// and the program connects again.
TEST(DispatchBurst, ThreadsFallBackAfterTheKeepAliveAndAConnectSucceeds) {
    // Uses its own pool limits in place of the fixture's: with a keep-alive of 200 ms, idle
    // threads can be seen ending within the test.
    test_support::SeamFramework framework({.max_threads = 512, .keep_alive = std::chrono::milliseconds(200)});
    std::vector<std::future<Answer>> answers;
    for (int i = 0; i < 150; ++i) {
        answers.push_back(*test_support::start(framework, "list_ports"));
        answers.push_back(*test_support::start(framework, "connect_device", simulation_config));
    }
    // Read before any answer is collected, because by the time the last one is in, the first
    // threads may already have ended.
    const std::size_t busiest = framework.blocking_threads();
    for (auto& answer : answers) {
        // Only the arrival of an answer counts here; its content is not checked.
        answer.get();
    }
    EXPECT_GT(busiest, 1u) << "the burst ran on more than one thread";
    // Polls for up to five seconds, since a thread ends only after it has been idle for the whole
    // keep-alive, which starts later than its last answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (framework.blocking_threads() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(framework.blocking_threads(), 0u);
    const Answer connected = call(framework, "connect_device", simulation_config);
    EXPECT_TRUE(connected.ok) << connected.json;
}

TEST_F(Dispatch, ListPortsAnswersAnArray) {
    const Answer ports = call(framework, "list_ports", R"({"ignored":true})");
    ASSERT_TRUE(ports.ok) << ports.json;
    // ordered_json keeps the members as written, so their order can be compared; plain json would
    // sort them to description, kind, name.
    const auto list = nlohmann::ordered_json::parse(ports.json);
    ASSERT_TRUE(list.is_array());
    // On a machine without ports the array is empty and this loop checks nothing, so the test
    // passes there too.
    for (const auto& port : list) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : port.items()) {
            keys.push_back(key);
        }
        EXPECT_EQ(keys, (std::vector<std::string>{"name", "kind", "description"}));
    }
}

TEST_F(Dispatch, LogExportThroughTheSeam) {
    const rx20::test_support::TempDir temp;
    // The test does not create this folder itself; the directory query answers with its path all
    // the same, and the first save puts a file in it.
    const auto downloads = temp.path() / "Downloads";
    framework.downloads = downloads;
    EXPECT_EQ(call(framework, "log_export_directory"), resolved(json_string(downloads.string())));

    const Answer saved = call(framework, "save_log_export", R"({"filename":"a.log","content":"a\r\nb"})");
    EXPECT_EQ(saved, resolved(json_string((downloads / "a.log").string())));
    // The first save took the name, so this one gets ` (1)` before the extension and overwrites
    // nothing. Empty content is accepted.
    const Answer again = call(framework, "save_log_export", R"({"filename":"a.log","content":""})");
    EXPECT_EQ(again, resolved(json_string((downloads / "a (1).log").string())));
    EXPECT_EQ(call(framework, "save_log_export", R"({"filename":"a/b.log","content":""})"),
              rejected(json_string("文件名无效，请使用不含路径的 .log 文件名")));

    // With no folder to be found, both the query and the save are rejected, and the save does not
    // fall back to some other place.
    framework.downloads.reset();
    EXPECT_EQ(call(framework, "log_export_directory"), rejected(json_string("无法获取下载目录，请检查系统设置后重试")));
    EXPECT_EQ(call(framework, "save_log_export", R"({"filename":"b.log","content":""})"),
              rejected(json_string(downloads::download_directory_failure)));
}

// A Downloads lookup that waits until it is released, like a file system that does not answer.
class StalledLookup : public test_support::SeamFramework {
public:
    std::optional<std::filesystem::path> download_directory() override {
        // Blocks the thread that asks until the test sets the promise. `release` must be assigned
        // before the first save, because waiting on an empty shared_future is undefined.
        release.wait();
        return downloads;
    }

    // Stays ready once the promise is set, so later lookups pass straight through.
    std::shared_future<void> release;
};

// A save looks up its folder off the calling thread: while the lookup hangs, the next call is answered.
TEST(DispatchStalledLookup, SaveDoesNotHoldUpTheCallingThread) {
    const rx20::test_support::TempDir temp;
    StalledLookup framework;
    framework.downloads = temp.path();
    std::promise<void> release;
    framework.release = release.get_future().share();
    // The dispatch runs on a helper thread, so that if it did wait for the lookup, the test would
    // fail after ten seconds and not hang.
    auto dispatched = std::async(std::launch::async, [&] {
        return test_support::start(framework, "save_log_export", R"({"filename":"a.log","content":"x"})");
    });
    const bool returned = dispatched.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (returned) {
        EXPECT_EQ(call(framework, "get_snapshot"), resolved(fresh_snapshot));
    }
    // Has to come before the assertion, which may leave the test: the future from std::async waits
    // in its destructor, and without the release it would wait for ever on a dispatch that hangs
    // in the lookup.
    release.set_value();
    ASSERT_TRUE(returned) << "dispatching waited for the Downloads lookup";
    auto saved = dispatched.get();
    ASSERT_TRUE(saved);
    // Once released, the save finishes as usual, so the stall delayed its answer without losing
    // it.
    EXPECT_EQ(saved->get(), resolved(json_string((temp.path() / "a.log").string())));
}

TEST_F(Dispatch, BlockingBodyThatThrowsCouldNotFinish) {
    // The promise carries the result out of the completion callback, and get() waits for it,
    // whichever thread the callback runs on. An exception from the body reaches the callback as
    // the background_task failure, so the caller still gets an answer.
    std::promise<Outcome<int>> outcome;
    run_blocking(framework, []() -> Outcome<int> { throw std::runtime_error("lost"); },
                 [&](const Outcome<int>& result) { outcome.set_value(result); });
    EXPECT_EQ(outcome.get_future().get().error(), device::command_error(device::Failure::background_task));
    EXPECT_EQ(device::command_error(device::Failure::background_task).message, "Background task could not finish");

    std::promise<Outcome<int>> value;
    // A body that returns normally has its value handed on as it is.
    run_blocking(framework, []() -> Outcome<int> { return 7; },
                 [&](const Outcome<int>& result) { value.set_value(result); });
    EXPECT_EQ(value.get_future().get(), 7);
}

}  // namespace
}  // namespace rx20::app
