/*
 * Builds the JavaScript that gives the page its interface to the shell, by filling markers in a
 * fixed template. In the script, each call is posted as JSON text together with the key, and the
 * answer either resolves to its value or is thrown as its error. Resize and download notices come
 * the other way, through two hook functions that run the subscribed callbacks. The shell is asked
 * for resize events on the first subscription only, and a failed request clears the flag so that a
 * later subscription asks again.
 */
#include "shell/bridge_script.hpp"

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
  const call = (cmd, args) =>
    post(envelope(cmd, args)).then((text) => {
      const answer = parse(text);
      if (answer.ok) return answer.value;
      throw answer.error;
    });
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

// Replaces the first occurrence only. The marker must be present, because a failed find makes
// std::string::replace throw std::out_of_range.
void replace(std::string& text, std::string_view marker, std::string_view value) {
    text.replace(text.find(marker), marker.size(), value);
}

}  // namespace

std::string bridge_script(std::string_view invoke_key) {
    std::string script{script_template};
    // The key lands unescaped inside a JSON string within a single-quoted JavaScript literal, so
    // it must not contain quotes, backslashes or line breaks.
    replace(script, "@KEY@", invoke_key);
    // This marker does not match inside "@DOWNLOAD_HOOK@", where an underscore rather than an at
    // sign precedes HOOK, so these two replacements do not depend on their order.
    replace(script, "@HOOK@", resized_hook);
    replace(script, "@DOWNLOAD_HOOK@", download_hook);
    return script;
}

}  // namespace rx20::shell
