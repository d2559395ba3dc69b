// Files of the repository built into the executable besides the front end (generated at build time).
#pragma once

#include <span>
#include <string_view>

namespace rx20::shell {

// capabilities/main-capability.json.
std::string_view embedded_capability();

// icons/32x32.png: the default window icon.
std::span<const unsigned char> embedded_window_icon();

}  // namespace rx20::shell
