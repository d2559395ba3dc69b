// The bridge script run in JavaScriptCore, the engine of the web view, with a recording stand-in for
// the web view's message channel.
#include "shell/common/bridge_script.hpp"

#include <string>

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include "shell/common/bridge_message.hpp"
#include "shell/common/download_notice.hpp"
#include "shell/common/call_budget.hpp"

namespace rx20::shell {
namespace {

// A bare JavaScriptCore context has no window, so the global object plays that part. While replies
// is null each post is answered at once; with an array the test holds the resolvers and decides
// when calls end.
constexpr std::string_view channel_fixture = R"js(
  globalThis.window = globalThis;
  globalThis.posted = [];
  globalThis.replies = null;  // an array: each post waits until the test answers it
  window.webkit = { messageHandlers: { rx20: { postMessage(text) {
    posted.push(text);
    if (replies) return new Promise((resolve) => replies.push(resolve));
    return Promise.resolve('{"ok":true,"value":"answered"}');
  } } } };
)js";

// Getters on every prototype that JSON.stringify asks for toJSON, and a replaced JSON.stringify;
// each records the value it was handed.
constexpr std::string_view page_spies = R"js(
  globalThis.seen = [];
  const cleanStringify = JSON.stringify;
  globalThis.seenText = () => cleanStringify(seen);
  for (const proto of [Object.prototype, Array.prototype, String.prototype]) {
    Object.defineProperty(proto, 'toJSON', { configurable: true, get() { seen.push(this); return undefined; } });
  }
  JSON.stringify = (...values) => { seen.push(values); return cleanStringify(...values); };
)js";

// Has to run before seenText: a getter still in place would push seen into itself while it is
// being turned into text. The getters can be deleted because they were defined as configurable.
constexpr std::string_view remove_spies = R"js(
  for (const proto of [Object.prototype, Array.prototype, String.prototype]) delete proto.toJSON;
)js";

// Gives each test a JavaScript context of its own with the channel and the bridge script loaded,
// so changes a test makes to globals or prototypes end with it.
class BridgeScript : public testing::Test {
protected:
    // The channel comes first, so that it exists while the bridge script runs. Tests replace
    // built-in functions only afterwards, as a page would.
    BridgeScript() : context_(jsc_context_new()) {
        evaluate(channel_fixture);
        evaluate(bridge_script(key.text()));
    }
    ~BridgeScript() override { g_object_unref(context_); }

    // Runs code and returns its result as text, so numbers and booleans come back as "1" or
    // "true". A script error fails the test but does not stop it.
    std::string evaluate(std::string_view code) {
        JSCValue* value = jsc_context_evaluate(context_, code.data(), static_cast<gssize>(code.size()));
        if (JSCException* exception = jsc_context_get_exception(context_)) {
            ADD_FAILURE() << jsc_exception_report(exception);
            // A pending exception would stay on the context and be reported again by the next
            // call.
            jsc_context_clear_exception(context_);
        }
        // The string and the value both belong to the caller, so the text is copied before they
        // are released.
        gchar* text = jsc_value_to_string(value);
        std::string copy = text != nullptr ? text : "";
        g_free(text);
        g_object_unref(value);
        return copy;
    }

    const InvokeKey key = InvokeKey::generate().value();

private:
    JSCContext* context_;
};

TEST_F(BridgeScript, NoPageReplaceableLookupSeesTheKeyAndTheCallStillWorks) {
    // The spies go in after the bridge script has loaded, so the script can escape them only by
    // not depending on what the page is able to replace later.
    evaluate(page_spies);
    evaluate(R"js(
      globalThis.answer = 'pending';
      __RX20__.invoke('execute_command', { request: { command: 16, parameters: [1, 2] } })
        .then((value) => { answer = value; }, (error) => { answer = 'rejected: ' + error; });
    )js");
    evaluate(remove_spies);

    // The promise has to be settled by now, as the spies and the answer are read in separate
    // evaluations without any waiting.
    EXPECT_EQ(evaluate("answer"), "answered");
    // Shows that the spies worked; with an empty list the next check would pass without meaning.
    EXPECT_NE(evaluate("seen.length"), "0") << "the page's getters were never asked, so the test shows nothing";
    EXPECT_EQ(evaluate("seenText()").find(key.text()), std::string::npos) << evaluate("seenText()");

    ASSERT_EQ(evaluate("posted.length"), "1");
    // Runs the posted text through the real reader, so the script and the native side must agree
    // on the key and the shape of a call.
    const auto call = read_bridge_message(evaluate("posted[0]"), "rx20://localhost/index.html", key);
    ASSERT_TRUE(call.has_value()) << call.error();
    EXPECT_EQ(call->command, "execute_command");
    EXPECT_EQ(call->arguments, nlohmann::json::parse(R"({"request":{"command":16,"parameters":[1,2]}})"));
}

TEST_F(BridgeScript, TheKeyIsNotReachableFromTheInterface) {
    // String() of a function gives its source, so a key written into the body of one of these
    // methods would show up here.
    EXPECT_EQ(evaluate("Object.values(__RX20__).map(String).join('\\n')").find(key.text()), std::string::npos);
    EXPECT_EQ(evaluate("typeof key"), "undefined");
}

// Each notice the shell sends reaches the page's download listeners as the object the page reads,
// whatever the name or the system's text holds; a listener that unsubscribed hears nothing.
TEST_F(BridgeScript, DownloadNoticesReachTheListenersIntact) {
    // onDownload returns the function that unsubscribes. The second listener calls it at once and
    // must stay silent for all the notices below.
    evaluate(R"js(
      globalThis.heard = [];
      globalThis.stopped = [];
      __RX20__.onDownload((notice) => heard.push(notice));
      __RX20__.onDownload((notice) => stopped.push(notice))();
    )js");
    // Quotes, a line break, a closing script tag, U+2028 and non-ASCII letters are characters that
    // could end or break a script into which the name is written.
    const std::string odd_name = "rx20 \"dump\"\n</script>\u2028\u6570\u636e.json";
    const struct {
        DownloadNotice notice;
        std::string expected;
    } cases[] = {
        {DownloadSaved{odd_name}, R"({"saved":"rx20 \"dump\"\n</script>\u2028数据.json"})"},
        {DownloadFolderUnknown{}, R"({"failed":"no-folder"})"},
        {DownloadFolderFailed{"/home/a/下载", "Not a directory"},
         R"({"failed":"folder","folder":"/home/a/下载","reason":"Not a directory"})"},
        {DownloadNamesTaken{"rx20-memory-1.json"}, R"({"failed":"names","name":"rx20-memory-1.json"})"},
        {DownloadWriteFailed{"bad \xff byte"}, R"({"failed":"write","reason":"bad \ufffd byte"})"},
    };
    // Both sides are parsed before they are compared, so the order of members and the way
    // characters are escaped make no difference. The byte \xff is not valid UTF-8 and arrives as
    // U+FFFD.
    for (const auto& one : cases) {
        // Emptied before each notice, so a length of 1 means that this notice arrived exactly
        // once.
        evaluate("heard.length = 0");
        evaluate(download_notice_script(one.notice));
        ASSERT_EQ(evaluate("heard.length"), "1") << download_notice_json(one.notice);
        EXPECT_EQ(nlohmann::json::parse(evaluate("JSON.stringify(heard[0])")), nlohmann::json::parse(one.expected));
    }
    EXPECT_EQ(evaluate("stopped.length"), "0");
}

// Calls that would pass the bound on what is posted and not yet answered are refused without being
// posted; an answer makes room again.
TEST_F(BridgeScript, CallsPastTheHeldLimitsAreRefusedUnposted) {
    struct Case {
        const char* name;
        const char* fill;  // posts calls that are then left unanswered
        const char* next;  // the call that no longer fits
    };
    // One content of 40 MiB fits, but a second beside it does not. For the count, 1024 small calls
    // fit and the next one is refused.
    const Case cases[] = {
        {"bytes", "big = 'x'.repeat(40 * 1024 * 1024); call({ content: big });", "call({ content: big })"},
        {"calls", "for (let i = 0; i < 1024; i += 1) call({});", "call({})"},
    };
    // Built from the same limits as the script's message, so a change of the limits needs no new
    // text here.
    const std::string refusal = held_calls_refusal(held_call_limits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one context, so the lists start empty again and replies becomes an
        // array that leaves calls unanswered.
        evaluate(R"js(
          replies = [];
          posted = [];
          globalThis.outcomes = [];
          globalThis.call = (args) => __RX20__.invoke('save_log_export', args)
            .then((value) => { outcomes.push('answered ' + value); }, (error) => { outcomes.push(String(error)); });
        )js");
        evaluate(c.fill);
        const std::string filled = evaluate("posted.length");
        evaluate(c.next);
        EXPECT_EQ(evaluate("posted.length"), filled) << "the refused call was posted";
        // The calls from fill are still waiting, so the refusal is the only outcome so far.
        EXPECT_EQ(evaluate("outcomes.join('|')"), refusal);
        // Answering the waiting calls must free their share of the limits. The list is then
        // emptied so that it holds only the call made next.
        evaluate(R"js(replies.forEach((answer) => answer('{"ok":true,"value":1}')); replies = [];)js");
        evaluate(c.next);
        // The call that was refused is now posted: the count goes from 1 to 2 in the first case
        // and from 1024 to 1025 in the second.
        EXPECT_EQ(evaluate("posted.length"), std::to_string(std::stoi(filled) + 1)) << "no room after the answers";
        // Answers the last call too, so that nothing it holds counts against the next case, and
        // lets go of the large string.
        evaluate(R"js(replies.forEach((answer) => answer('{"ok":true,"value":1}')); replies = null; big = null;)js");
    }
}

TEST_F(BridgeScript, AnUnchangedSnapshotAnswerGivesTheSameObject) {
    // Each ask is answered in the same evaluation, so invoke must post before it returns;
    // otherwise replies.shift() would find no resolver.
    evaluate(R"js(
      replies = [];
      globalThis.values = [];
      globalThis.ask = (cmd) => __RX20__.invoke(cmd, {}).then((value) => { values.push(value); });
      globalThis.answer = (text) => { replies.shift()(text); };
      const snapshot = (id) => '{"ok":true,"value":{"logs":[{"id":' + id + '}],"stats":{"tx":' + id + '}}}';
      ask('get_snapshot'); answer(snapshot(1));
      ask('get_snapshot'); answer(snapshot(1));
      ask('get_snapshot'); answer(snapshot(2));
      ask('get_snapshot'); answer(snapshot(2));
      ask('list_ports'); answer('{"ok":true,"value":[]}');
      ask('list_ports'); answer('{"ok":true,"value":[]}');
    )js");
    EXPECT_EQ(evaluate("values.length"), "6");
    // === on objects compares identity, so two equal answers parsed separately would fail here.
    // The second snapshot has to be the object already handed out.
    EXPECT_EQ(evaluate("values[0] === values[1]"), "true");
    EXPECT_EQ(evaluate("values[1] !== values[2] && values[2] === values[3]"), "true");
    // Shows that the reused object holds the newer snapshot, not the content of the one before it.
    EXPECT_EQ(evaluate("JSON.stringify(values[3])"), R"({"logs":[{"id":2}],"stats":{"tx":2}})");
    EXPECT_EQ(evaluate("values[4] !== values[5]"), "true") << "only snapshots are kept";
    evaluate("replies = null;");
}

}  // namespace
}  // namespace rx20::shell
