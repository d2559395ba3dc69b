/*
 * Feeds read_bridge_message raw JSON text, the address of the calling page and the program's key,
 * and checks which calls come through. A call needs the right key, a page of the application's own
 * origin, a command name and arguments that are an object or absent. Most refusals are compared by
 * their exact text, so the wording is part of what is tested. The last test covers
 * as_shell_command, which tells the shell's own commands from the rest.
 */
#include "shell/common/bridge_message.hpp"

#include <gtest/gtest.h>

#include "app/call_text.hpp"

namespace rx20::shell {
namespace {

// The key is generated anew for each test, since the fixture is built again for each; expected
// texts therefore never contain it.
class BridgeMessage : public testing::Test {
protected:
    const InvokeKey key = InvokeKey::generate().value();
    const std::string page = "rx20://localhost/index.html";

    // Joins the text by hand instead of using a JSON library, so that a test can pass in parts
    // that are wrong or out of bounds. By default it gives
    // {"key":"...","cmd":"get_snapshot","args":{}}.
    std::string message(std::string_view key_text, std::string_view rest = R"("cmd":"get_snapshot","args":{})") const {
        return R"({"key":")" + std::string{key_text} + R"(",)" + std::string{rest} + "}";
    }
};

TEST_F(BridgeMessage, ACallWithTheKeyFromTheAppOriginIsRead) {
    const auto call = read_bridge_message(message(key.text(), R"("cmd":"set_simulation_card","args":{"present":true})"),
                                          page, key);
    ASSERT_TRUE(call.has_value()) << call.error();
    EXPECT_EQ(call->command, "set_simulation_card");
    EXPECT_EQ(call->arguments, nlohmann::json({{"present", true}}));
}

TEST_F(BridgeMessage, MissingOrNullArgumentsBecomeAnEmptyObject) {
    // The two ways to send no arguments must look the same to a command, which can then read
    // members without a test for null.
    for (const auto* rest : {R"("cmd":"get_snapshot")", R"("cmd":"get_snapshot","args":null)"}) {
        const auto call = read_bridge_message(message(key.text(), rest), page, key);
        ASSERT_TRUE(call.has_value()) << rest;
        EXPECT_EQ(call->arguments, nlohmann::json::object());
    }
}

TEST_F(BridgeMessage, CallsWithoutTheRightKeyAreRefused) {
    const auto other = InvokeKey::generate().value();
    // In turn: no key, an empty key, a well-formed key that was generated separately, and a number
    // in place of text. They share one error, so the caller does not learn which it was.
    for (const auto& text : {std::string{R"({"cmd":"get_snapshot","args":{}})"}, message(""), message(other.text()),
                             std::string{R"({"key":7,"cmd":"get_snapshot"})"}}) {
        const auto call = read_bridge_message(text, page, key);
        ASSERT_FALSE(call.has_value()) << text;
        EXPECT_EQ(call.error(), "The call does not carry this program's invoke key.");
    }
}

TEST_F(BridgeMessage, CallsFromOtherOriginsAreRefusedEvenWithTheKey) {
    for (const std::string_view uri : {"", "about:blank", "http://localhost/index.html", "rx20://localhost",
                                       "rx20://localhost.example/index.html", "rx20://localhostx/",
                                       "file:///index.html", "blob:rx20://localhost/1234"}) {
        const auto call = read_bridge_message(message(key.text()), uri, key);
        ASSERT_FALSE(call.has_value()) << uri;
        EXPECT_EQ(call.error(), "Calls are accepted only from the application's own pages.");
    }
}

TEST_F(BridgeMessage, MalformedCallsAreRefused) {
    // The first three are not JSON objects. The others carry the right key, so it is the command
    // or the arguments that must be refused: no command, a number as command, and an array as
    // arguments.
    for (const auto& text : {std::string{"not json"}, std::string{"[1]"}, std::string{R"("text")"},
                             message(key.text(), R"("args":{})"), message(key.text(), R"("cmd":12)"),
                             message(key.text(), R"("cmd":"get_snapshot","args":[])")}) {
        EXPECT_FALSE(read_bridge_message(text, page, key).has_value()) << text;
    }
}

TEST_F(BridgeMessage, DeepOrOversizedCallsAreRefusedWithTheirReason) {
    // 200,000 arrays inside one another, far past the 64 levels allowed. The brackets are
    // balanced, so depth and not broken syntax is the reason for refusal.
    const std::string deep = R"("cmd":"connect_device","args":{"config":)" + std::string(200'000, '[') +
                             std::string(200'000, ']') + "}";
    const auto nested = read_bridge_message(message(key.text(), deep), page, key);
    ASSERT_FALSE(nested.has_value());
    EXPECT_EQ(nested.error(), "The call nests deeper than 64 levels.");

    // The array starts with one object and the loop adds max_call_values more, so its elements
    // alone exceed the limit by one.
    std::string objects = R"("cmd":"get_snapshot","args":{"a":[{})";
    for (std::size_t i = 0; i < app::max_call_values; ++i) {
        objects += ",{}";
    }
    const auto many = read_bridge_message(message(key.text(), objects + "]}"), page, key);
    ASSERT_FALSE(many.has_value()) << "a call of more values than the limit was read";
    EXPECT_EQ(many.error(), "The call holds more than " + std::to_string(app::max_call_values) + " JSON values.");

    // The content by itself fills the byte limit, so the key, the command and the punctuation
    // around it push the call over.
    const std::string content(app::max_call_bytes, 'x');
    const auto large =
        read_bridge_message(message(key.text(), R"("cmd":"save_log_export","args":{"content":")" + content + "\"}"),
                            page, key);
    ASSERT_FALSE(large.has_value());
    EXPECT_EQ(large.error(), "The call is larger than " + std::to_string(app::max_call_bytes) + " bytes.");
}

TEST_F(BridgeMessage, ALoneSurrogateInAnArgumentReadsAsTheReplacementCharacter) {
    const auto call = read_bridge_message(
        message(key.text(), R"("cmd":"save_log_export","args":{"filename":"a\ud800.log","content":"\udc00"})"), page,
        key);
    ASSERT_TRUE(call.has_value()) << call.error();
    EXPECT_EQ(call->arguments["filename"], "a\uFFFD.log");
    EXPECT_EQ(call->arguments["content"], "\uFFFD");
}

TEST(ShellCommandName, ColonNamesBelongToTheShellOthersToTheProgram) {
    // The text before the colon names the plugin and the text after it the command.
    const auto window = as_shell_command("window:set_position");
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->plugin, "window");
    EXPECT_EQ(window->command, "set_position");
    EXPECT_FALSE(as_shell_command("get_snapshot").has_value());
    EXPECT_FALSE(as_shell_command("").has_value());
}

}  // namespace
}  // namespace rx20::shell
