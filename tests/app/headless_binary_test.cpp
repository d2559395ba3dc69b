#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../log_export/temp_dir.hpp"
#include "support/child_process.hpp"
#include "support/pty_module.hpp"
#include "support/pty_pair.hpp"

namespace rx20::headless {
namespace {

namespace fs = std::filesystem;
using app::test_support::ChildProcess;

// The host with its own home and XDG configuration, so that exports land in a temporary folder.
class HeadlessBinary : public ::testing::Test {
protected:
    HeadlessBinary() {
        fs::create_directories(temp.path() / "config");
        std::ofstream(temp.path() / "config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Exports\"\n";
    }

    nlohmann::json ask(const std::string& request) {
        host.write_line(request);
        const std::optional<std::string> line = host.read_line();
        if (!line) {
            ADD_FAILURE() << "no answer to " << request;
            return nullptr;
        }
        return nlohmann::json::parse(*line);
    }

    rx20::test_support::TempDir temp;
    ChildProcess host{RX20_HEADLESS_PATH,
                      {{"HOME", temp.path().string()}, {"XDG_CONFIG_HOME", (temp.path() / "config").string()}}};
};

std::string connect_line(const std::string& port, bool simulation) {
    return R"({"id":"connect","cmd":"connect_device","args":{"config":{"port":)" + nlohmann::json(port).dump() +
           R"(,"baudRate":115200,"address":0,"timeoutMs":1000,"simulation":)" + (simulation ? "true" : "false") +
           "}}}";
}

const std::string read_card_line = R"({"id":"read","cmd":"execute_command","args":{"request":{"command":16,"parameters":[]}}})";

TEST_F(HeadlessBinary, DrivesTheSimulatorAndExportsALog) {
    nlohmann::json answer = ask(connect_line("", true));
    ASSERT_EQ(answer["ok"], true) << answer;
    EXPECT_EQ(answer["id"], "connect");
    EXPECT_EQ(answer["value"]["port"], "RX-20 Simulator");

    answer = ask(read_card_line);
    ASSERT_EQ(answer["ok"], true) << answer;
    EXPECT_EQ(answer["value"]["card"]["uidHex"], "ABAF45E0");

    answer = ask(R"({"id":5,"cmd":"log_export_directory"})");
    EXPECT_EQ(answer, nlohmann::json::parse(R"({"id":5,"ok":true,"value":)" +
                                            nlohmann::json((temp.path() / "Exports").string()).dump() + "}"));

    answer = ask(R"({"id":6,"cmd":"save_log_export","args":{"filename":"session.log","content":"line\r\n"}})");
    ASSERT_EQ(answer["ok"], true) << answer;
    const fs::path saved = answer["value"].get<std::string>();
    EXPECT_EQ(saved, temp.path() / "Exports" / "session.log");
    std::ifstream in(saved, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "line\r\n");

    host.close_input();
    EXPECT_EQ(host.read_line(), std::nullopt);
    EXPECT_EQ(host.wait(), 0);
}

TEST_F(HeadlessBinary, DrivesAModuleOnAPseudoTerminal) {
    device::testing::PtyModule module;
    nlohmann::json answer = ask(connect_line(module.port_name(), false));
    ASSERT_EQ(answer["ok"], true) << answer;
    EXPECT_EQ(answer["value"]["port"], module.port_name());
    EXPECT_EQ(answer["value"]["simulation"], false);

    answer = ask(read_card_line);
    ASSERT_EQ(answer["ok"], true) << answer;
    EXPECT_EQ(answer["value"]["status"], 0);

    answer = ask(R"({"id":"s","cmd":"get_snapshot"})");
    const auto& logs = answer["value"]["logs"];
    ASSERT_GE(logs.size(), 5u) << answer;
    EXPECT_EQ(logs[0]["message"], "串口已连接 · 8N1");
    EXPECT_EQ(answer["value"]["stats"]["tx"], 2);

    EXPECT_EQ(ask(R"({"id":"sim","cmd":"simulate_next_card"})")["error"]["code"], "not_simulation");
    host.close_input();
    EXPECT_EQ(host.wait(), 0);
    EXPECT_EQ(module.requests().size(), 2u);
}

// The number on the line of /proc/<pid>/status that starts with `field`, or -1.
long status_number(pid_t pid, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) {
            return std::stol(line.substr(field.size()));
        }
    }
    return -1;
}

int thread_count(pid_t pid) { return static_cast<int>(status_number(pid, "Threads:")); }

// The most memory the process has held so far, in KiB.
long peak_resident_kib(pid_t pid) { return status_number(pid, "VmHWM:"); }

// Something other than a regular file where user-dirs.dirs belongs: each call is answered in time,
// without the host's memory growing, the export goes to ~/Downloads, and the calls after it are
// answered too. Each case has a host of its own, which is killed when it stops answering.
TEST(HeadlessUserDirs, NoFileInItsPlaceHoldsUpTheHost) {
    const device::testing::PtyPair terminal;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> put;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a terminal that sends nothing", [&](const fs::path& at) { fs::create_symlink(terminal.name(), at); }},
        {"a device without end", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rx20::test_support::TempDir temp;
        fs::create_directories(temp.path() / "config");
        c.put(temp.path() / "config" / "user-dirs.dirs");
        ChildProcess host{RX20_HEADLESS_PATH,
                          {{"HOME", temp.path().string()}, {"XDG_CONFIG_HOME", (temp.path() / "config").string()}}};
        host.write_line(R"({"id":0,"cmd":"get_snapshot"})");
        ASSERT_TRUE(host.read_line());
        const long peak_before = peak_resident_kib(host.pid());
        std::vector<nlohmann::json> answers;
        for (const char* request : {R"({"id":1,"cmd":"save_log_export","args":{"filename":"a.log","content":"x"}})",
                                    R"({"id":2,"cmd":"log_export_directory"})", R"({"id":3,"cmd":"get_snapshot"})"}) {
            host.write_line(request);
            const std::optional<std::string> line = host.read_line_within(std::chrono::seconds(10));
            if (!line) {
                host.kill();
                FAIL() << "no answer to " << request;
            }
            answers.push_back(nlohmann::json::parse(*line));
        }
        const fs::path downloads = temp.path() / "Downloads";
        EXPECT_EQ(answers[0], (nlohmann::json{{"id", 1}, {"ok", true}, {"value", (downloads / "a.log").string()}}));
        EXPECT_EQ(answers[1], (nlohmann::json{{"id", 2}, {"ok", true}, {"value", downloads.string()}}));
        EXPECT_EQ(answers[2]["ok"], true);
        EXPECT_LT(peak_resident_kib(host.pid()) - peak_before, 64 * 1024);
        host.close_input();
        EXPECT_EQ(host.wait(), 0);
    }
}

// The reader of the answers goes away while saves are under way, the input staying open: the host
// ends by itself as at the end of its input, never by a signal, and each file it leaves is whole.
TEST(HeadlessOutput, AReaderThatGoesAwayEndsTheHostLikeTheEndOfInput) {
    const rx20::test_support::TempDir temp;
    fs::create_directories(temp.path() / "config");
    std::ofstream(temp.path() / "config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Exports\"\n";
    ChildProcess host{RX20_HEADLESS_PATH,
                      {{"HOME", temp.path().string()}, {"XDG_CONFIG_HOME", (temp.path() / "config").string()}}};
    const std::string content(1024 * 1024, 'x');
    const std::string save =
        nlohmann::json{{"id", 1}, {"cmd", "save_log_export"}, {"args", {{"filename", "p.log"}, {"content", content}}}}
            .dump();
    for (int i = 0; i < 3; ++i) {
        host.write_line(save);
    }
    host.close_output();
    const std::optional<int> exit_code = host.wait_within(std::chrono::seconds(60));
    if (!exit_code) {
        host.kill();
        FAIL() << "the host kept waiting for input nobody would see answered";
    }
    EXPECT_EQ(*exit_code, 0) << "-1: a signal ended the host";
    std::error_code none;
    for (const auto& file : fs::directory_iterator(temp.path() / "Exports", none)) {
        EXPECT_EQ(fs::file_size(file.path()), content.size()) << file.path();
    }
}

// The host started under limits by `launcher` (commands that end by running the host).
class LimitedHeadless : public ::testing::Test {
protected:
    void start(std::vector<std::string> launcher, const std::string& binary = RX20_HEADLESS_PATH) {
        launcher.emplace_back(binary);
        host.emplace(std::move(launcher), std::map<std::string, std::string>{{"HOME", temp.path().string()}});
    }

    nlohmann::json ask(const std::string& request) {
        host->write_line(request);
        const std::optional<std::string> line = host->read_line();
        if (!line) {
            ADD_FAILURE() << "no answer to " << request;
            return nullptr;
        }
        return nlohmann::json::parse(*line);
    }

    rx20::test_support::TempDir temp;
    std::optional<ChildProcess> host;
};

// Under a file-size limit the export fails with the writer's text and leaves no file; the host
// lives on.
TEST_F(LimitedHeadless, ExportPastTheFileSizeLimitFailsAndLeavesNoFile) {
    start({"/bin/sh", "-c", "ulimit -f 64 && exec \"$0\""});  // 64 blocks of at most 1 KiB
    const std::string content(256 * 1024, 'x');
    const auto line = nlohmann::json{{"id", 1}, {"cmd", "save_log_export"},
                                     {"args", {{"filename", "big.log"}, {"content", content}}}};
    nlohmann::json answer = ask(R"({"id":0,"cmd":"log_export_directory"})");
    ASSERT_EQ(answer["ok"], true) << answer;
    const fs::path folder = answer["value"].get<std::string>();
    answer = ask(line.dump());
    EXPECT_EQ(answer, nlohmann::json::parse(R"({"id":1,"ok":false,"error":"日志写入失败，请检查磁盘空间后重试"})"));
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
    EXPECT_EQ(ask(R"({"id":2,"cmd":"clear_logs"})")["ok"], true);
    host->close_input();
    EXPECT_EQ(host->wait(), 0);
}

// ThreadSanitizer's runtime starts a thread of its own beside the program's first one.
#if defined(__SANITIZE_THREAD__)
constexpr int runtime_threads = 1;
#else
constexpr int runtime_threads = 0;
#endif

// Far above the ids of the system's users and of the ids that user namespaces map by default.
constexpr pid_t run_own_uid_base = 1'000'000'000;

// A burst that runs into the user's thread limit; once the pool's threads have ended after their
// keep-alive, the worker thread of a new connection starts again.
TEST_F(LimitedHeadless, RecoversFromAThreadLimitReachedInABurst) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "runs the host as a user of its own, which needs root";
    }
    device::testing::PtyModule silent_module(device::testing::silent());
    ASSERT_EQ(::chmod(silent_module.port_name().c_str(), 0666), 0);
    // A user that runs nothing else, so that the limit counts the host's threads only: one of this
    // run's own, as no two running tests share a process id, so that another checkout's suite
    // running at the same time counts against another limit. The build tree may lie where only
    // root can reach (a checkout in /root), so that user runs a copy of the host.
    const std::string user = std::to_string(run_own_uid_base + ::getpid());
    fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path host_copy = temp.path() / "rx20-headless";
    fs::copy_file(RX20_HEADLESS_PATH, host_copy);
    start({"setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups", "prlimit", "--nproc=16:16"},
          host_copy.string());
    ASSERT_EQ(ask(R"({"id":0,"cmd":"clear_logs"})")["ok"], true);
    const int idle_threads = thread_count(host->pid()) + runtime_threads;
    std::string burst;
    for (int i = 0; i < 60; ++i) {
        burst += R"({"id":"list","cmd":"list_ports"})" "\n";
        if (i % 2 == 0) {
            burst += R"({"id":"connect","cmd":"connect_device","args":{"config":{"port":)" +
                     nlohmann::json(silent_module.port_name()).dump() +
                     R"(,"baudRate":115200,"address":0,"timeoutMs":100,"simulation":false}}})" "\n";
        }
    }
    burst.pop_back();
    host->write_line(burst);
    int peak = 0;
    for (int answered = 0; answered < 90; ++answered) {
        peak = std::max(peak, thread_count(host->pid()));
        ASSERT_TRUE(host->read_line()) << "the host ended during the burst";
    }
    EXPECT_GT(peak, idle_threads + 4) << "the burst ran on few threads";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (thread_count(host->pid()) > idle_threads && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LE(thread_count(host->pid()), idle_threads) << "threads left after the keep-alive";
    const nlohmann::json answer = ask(connect_line("", true));
    EXPECT_EQ(answer["ok"], true) << answer;
    host->close_input();
    EXPECT_EQ(host->wait(), 0);
}

}  // namespace
}  // namespace rx20::headless
