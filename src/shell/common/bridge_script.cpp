/*
 * Builds the page's bridge script from a template, adding limits on unanswered calls and a
 * one-entry cache for snapshots. Each call is counted before it is posted and released once,
 * whether posting throws, the promise rejects or an answer arrives. A call past either limit is
 * rejected at once with the refusal text and never reaches the shell. Release comes before the
 * answer is parsed, so an answer that fails to parse still frees its share.
 */
#include "shell/common/bridge_script.hpp"

#include <nlohmann/json.hpp>

#include "shell/common/call_budget.hpp"

namespace rx20::shell {
namespace {

// "@KEY@" is replaced by the invoke key; the page never sees the key outside this closure. The
// envelope is joined as text, so that no lookup the page can replace (a toJSON getter on a
// prototype, a replaced JSON.stringify) is ever handed a value that holds the key.
constexpr std::string_view script_template = R"js((() => {
  'use strict';
  const channel = window.webkit.messageHandlers.rx20;
  const post = channel.postMessage.bind(channel);
  const { stringify, parse } = JSON;
  const head = '{"key":"@KEY@","cmd":';
  const envelope = (cmd, args) =>
    head + (stringify(cmd) ?? 'null') + ',"args":' + (stringify(args ?? {}) ?? 'null') + '}';
  // Calls posted and not yet answered: a call past the limits is refused without being posted.
  const heldLimits = { length: @HELD_LENGTH@, calls: @HELD_CALLS@ };
  const heldRefusal = @HELD_REFUSAL@;
  const held = { length: 0, calls: 0 };
  // A snapshot answer with the same text as the last one (a poll that brings nothing new) is not
  // parsed again: it gives the value parsed before, the same object.
  let lastSnapshot = { text: null, answer: null };
  const read = (cmd, answerText) => {
    if (cmd !== 'get_snapshot') return parse(answerText);
    if (answerText !== lastSnapshot.text) lastSnapshot = { text: answerText, answer: parse(answerText) };
    return lastSnapshot.answer;
  };
  const call = (cmd, args) => {
    const text = envelope(cmd, args);
    if (held.calls >= heldLimits.calls || text.length > heldLimits.length - held.length) {
      return Promise.reject(heldRefusal);
    }
    held.length += text.length;
    held.calls += 1;
    const release = () => {
      held.length -= text.length;
      held.calls -= 1;
    };
    let posted;
    try {
      posted = post(text);
    } catch (error) {
      release();
      throw error;
    }
    return posted.then(
      (answerText) => {
        release();
        const answer = read(cmd, answerText);
        if (answer.ok) return answer.value;
        throw answer.error;
      },
      (error) => {
        release();
        throw error;
      },
    );
  };
  const nothing = () => undefined;
  const windowCall = (command, args) => call('window:' + command, args);
  const subscribe = (listeners, callback) => {
    const entry = { callback };
    listeners.add(entry);
    return () => { listeners.delete(entry); };
  };
  const emit = (listeners, ...values) => {
    for (const entry of [...listeners]) {
      try { entry.callback(...values); } catch (error) { setTimeout(() => { throw error; }); }
    }
  };
  const resizeListeners = new Set();
  let listening = false;
  const onResized = (callback) => {
    const unsubscribe = subscribe(resizeListeners, callback);
    if (!listening) {
      listening = true;
      call('event:listen', { event: 'resized' }).catch(() => { listening = false; });
    }
    return unsubscribe;
  };
  const downloadListeners = new Set();
  const shell = Object.freeze({
    inShell: true,
    invoke: (cmd, args) => call(cmd, args),
    isMaximized: () => windowCall('is_maximized'),
    isFullscreen: () => windowCall('is_fullscreen'),
    scaleFactor: () => windowCall('scale_factor'),
    outerPosition: () => windowCall('outer_position'),
    setPosition: (position) => windowCall('set_position', { x: position.x, y: position.y }).then(nothing),
    startDragging: () => windowCall('start_dragging').then(nothing),
    minimize: () => windowCall('minimize').then(nothing),
    toggleMaximize: () => windowCall('toggle_maximize').then(nothing),
    unminimize: () => windowCall('unminimize').then(nothing),
    close: () => windowCall('close').then(nothing),
    onResized,
    onDownload: (callback) => subscribe(downloadListeners, callback),
  });
  const hook = (name, value) => Object.defineProperty(window, name, { value, writable: false, configurable: false });
  hook('__RX20__', shell);
  hook('@HOOK@', () => emit(resizeListeners));
  hook('@DOWNLOAD_HOOK@', (notice) => emit(downloadListeners, notice));
})();
)js";

// Works on the first occurrence, so a marker used twice in the template would be filled once. A
// marker that is absent makes std::string::replace throw std::out_of_range.
void replace(std::string& text, std::string_view marker, std::string_view value) {
    text.replace(text.find(marker), marker.size(), value);
}

}  // namespace

// Fills a fresh copy of the template on each call. In the script a repeated snapshot text returns
// the very object parsed earlier, so page code that modifies a snapshot would see its change again
// in the next identical answer.
std::string bridge_script(std::string_view invoke_key) {
    std::string script{script_template};
    // Inserted as it stands into a quoted JSON string inside a quoted JavaScript literal, so the
    // key must consist of characters that need no escaping in either.
    replace(script, "@KEY@", invoke_key);
    // The hook names are the ones the shell calls later, so both sides take them from the same
    // constants.
    replace(script, "@HOOK@", resized_hook);
    replace(script, "@DOWNLOAD_HOOK@", download_hook);
    // The script compares this byte limit with text.length, which counts UTF-16 units. That is
    // never more than the UTF-8 size, so the page does not refuse for size a set of calls that
    // would fit when counted in bytes; text outside ASCII can pass here and still exceed the limit
    // in bytes.
    replace(script, "@HELD_LENGTH@", std::to_string(held_call_limits.bytes));
    replace(script, "@HELD_CALLS@", std::to_string(held_call_limits.calls));
    // Dumping the text as JSON adds the quotes and escapes, which is why this marker stands
    // unquoted in the template. The page thus rejects with the same wording that
    // held_calls_refusal gives in C++.
    replace(script, "@HELD_REFUSAL@", nlohmann::json(held_calls_refusal(held_call_limits)).dump());
    return script;
}

}  // namespace rx20::shell
