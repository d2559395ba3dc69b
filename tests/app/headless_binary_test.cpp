#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "../log_export/temp_dir.hpp"
#include "support/child_process.hpp"
#include "support/pty_module.hpp"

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

}  // namespace
}  // namespace rx20::headless
