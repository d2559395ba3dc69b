#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/call_text.hpp"
#include "app/snapshot.hpp"
#include "headless/headless_host.hpp"
#include "support/seam.hpp"

namespace rx20::headless {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> run(app::Framework& framework, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    EXPECT_EQ(run_headless(framework, in, out), 0);
    return lines_of(out.str());
}

TEST(HeadlessHost, SynchronousAnswersInOrderAndBadLines) {
    app::test_support::SeamFramework framework;
    const auto answers = run(framework,
                             "{\"id\":1,\"cmd\":\"clear_logs\"}\n"
                             "not json\n"
                             "\n"
                             "[1,2]\n"
                             "{\"id\":{\"b\":1,\"a\":[true]},\"cmd\":\"get_snapshot\",\"args\":{}}\n"
                             "{\"id\":\"x\",\"cmd\":\"Get_snapshot\"}\n"
                             "{\"id\":3,\"cmd\":7}\n"
                             "{\"cmd\":\"set_simulation_card\",\"args\":{\"present\":true}}\n"
                             "{\"id\":4,\"cmd\":\"set_simulation_card\"}\n");
    ASSERT_EQ(answers.size(), 9u);
    EXPECT_EQ(answers[0], R"({"id":1,"ok":true,"value":null})");
    EXPECT_EQ(answers[1], R"({"id":null,"ok":false,"error":"The line is not valid JSON."})");
    EXPECT_EQ(answers[2], answers[1]);
    EXPECT_EQ(answers[3], R"({"id":null,"ok":false,"error":"The line must be a JSON object with a string \"cmd\"."})");
    EXPECT_EQ(answers[4], R"({"id":null,"ok":false,"error":"The \"id\" of a call must be a string, a number or null."})")
        << "an id that is an object was echoed";
    EXPECT_EQ(answers[5], R"({"id":"x","ok":false,"error":"Command Get_snapshot not found"})");
    EXPECT_EQ(answers[6], R"({"id":3,"ok":false,"error":"The line must be a JSON object with a string \"cmd\"."})");
    EXPECT_EQ(answers[7], R"({"id":null,"ok":false,"error":{"code":"not_simulation","message":"此操作需要连接模拟设备"}})");
    EXPECT_EQ(answers[8], R"({"id":4,"ok":false,"error":"Invalid argument `present` for command set_simulation_card: )"
                          R"(command set_simulation_card needs the key `present`"})");
}

// Neither a line nested 200,000 levels deep nor one over the size limit is parsed; the lines after
// them are still served.
TEST(HeadlessHost, DeepAndOversizedLinesAreRefusedAndServingGoesOn) {
    app::test_support::SeamFramework framework;
    const std::string deep = R"({"id":1,"cmd":"connect_device","args":{"config":)" + std::string(200'000, '[') +
                             std::string(200'000, ']') + "}}";
    const std::string large = R"({"id":2,"cmd":"clear_logs","args":{"a":")" + std::string(app::max_call_bytes, 'x') + "\"}}";
    const auto answers = run(framework, deep + "\n" + large + "\n" + R"({"id":3,"cmd":"clear_logs"})" + "\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], R"({"id":null,"ok":false,"error":"The line nests deeper than 64 levels."})");
    EXPECT_EQ(answers[1], R"({"id":null,"ok":false,"error":"The line is longer than )" +
                              std::to_string(app::max_call_bytes) + R"( bytes."})");
    EXPECT_EQ(answers[2], R"({"id":3,"ok":true,"value":null})");
}

// A line of a few bytes a value (here sixteen million empty objects, under the size limit) is refused
// while it is parsed, and so is an id that is an array, however long: neither is built whole, nor
// echoed. A long id that is a string is answered.
TEST(HeadlessHost, LinesOfTooManyValuesAndIdsThatAreNoScalarAreRefused) {
    app::test_support::SeamFramework framework;
    std::string objects = R"({"id":1,"cmd":"clear_logs","args":{"a":[{})";
    for (int i = 1; i < 16'000'000; ++i) {
        objects += ",{}";
    }
    objects += "]}}";
    ASSERT_LE(objects.size(), app::max_call_bytes);
    std::string zeros = "[0";
    for (int i = 1; i < 1'000'000; ++i) {
        zeros += ",0";
    }
    zeros += "]";
    const std::string long_id = '"' + std::string(1'000'000, '0') + '"';
    const auto answers = run(framework, objects + "\n" + R"({"id":)" + zeros + R"(,"cmd":"clear_logs"})" + "\n" +
                                            R"({"id":[],"cmd":"clear_logs"})" + "\n" + R"({"id":)" + long_id +
                                            R"(,"cmd":"clear_logs"})" + "\n");
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0], R"({"id":null,"ok":false,"error":"The line holds more than )" +
                              std::to_string(app::max_call_values) + R"( JSON values."})");
    EXPECT_EQ(answers[1], answers[0]) << "an id of a million numbers was read";
    EXPECT_EQ(answers[2], R"({"id":null,"ok":false,"error":"The \"id\" of a call must be a string, a number or null."})");
    EXPECT_EQ(answers[3], R"({"id":)" + long_id + R"(,"ok":true,"value":null})") << "a long string id was not echoed";
}

// The input ends while the connect is still under way: its answer still comes, and then the
// service is disconnected as at exit.
TEST(HeadlessHost, EndOfInputWaitsForRunningCallsThenDisconnects) {
    app::test_support::SeamFramework framework;
    const auto answers = run(framework,
                             R"({"id":"c","cmd":"connect_device","args":{"config":{"port":"","baudRate":115200,)"
                             R"("address":0,"timeoutMs":1000,"simulation":true}}})"
                             "\n");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].starts_with(R"({"id":"c","ok":true,"value":{"connected":true,"simulation":true,)"))
        << answers[0];
    const auto snapshot = app::take_snapshot(*framework.service().state());
    ASSERT_TRUE(snapshot);
    EXPECT_FALSE(snapshot->connection.connected);
    EXPECT_EQ(snapshot->logs.back().message, "连接已关闭");
}

// Output that takes nothing, as a pipe whose reader has gone.
class RefusingOutput : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Once an answer could not be written, no further line is read: the host ends as at the end of
// its input.
TEST(HeadlessHost, AnAnswerThatCannotBeWrittenEndsTheServing) {
    app::test_support::SeamFramework framework;
    const std::string unread = "{\"id\":2,\"cmd\":\"clear_logs\"}\n{\"id\":3,\"cmd\":\"clear_logs\"}\n";
    std::istringstream in("{\"id\":1,\"cmd\":\"clear_logs\"}\n" + unread);
    RefusingOutput refusing;
    std::ostream out(&refusing);
    EXPECT_EQ(run_headless(framework, in, out), 0);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), unread);
}

}  // namespace
}  // namespace rx20::headless
