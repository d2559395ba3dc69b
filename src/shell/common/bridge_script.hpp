// The script placed in the page's top frame at document start: it defines window.__RX20__, the
// front end's whole interface to the shell (frontend/src/bridge/README.md).
#pragma once

#include <string>
#include <string_view>

namespace rx20::shell {

// The name of the WebKit message handler that the script posts to.
inline constexpr std::string_view bridge_handler_name = "rx20";

// The hidden function through which the shell tells the page that its window changed size.
inline constexpr std::string_view resized_hook = "__RX20_RESIZED__";

// The hidden function through which the shell tells the page where a download went.
inline constexpr std::string_view download_hook = "__RX20_DOWNLOAD__";

// The script, carrying `invoke_key` in its closure.
std::string bridge_script(std::string_view invoke_key);

}  // namespace rx20::shell
