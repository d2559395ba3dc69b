/*
 * Holds the shell's command tables in static storage, so the spans handed out stay valid for the
 * whole run.
 */
#include "shell/common/permission_manifest.hpp"

#include <array>

namespace rx20::shell {
namespace {

constexpr std::array<std::string_view, 12> window_commands{
    "is_maximized", "is_fullscreen", "scale_factor", "outer_position", "set_position", "start_dragging",
    "minimize",     "unminimize",    "toggle_maximize", "close",       "set_size",     "set_title",
};
// Only the queries are granted by default; commands that change the window, such as "close", need
// their own "allow-" permission.
constexpr std::array<std::string_view, 4> window_defaults{
    "is_maximized", "is_fullscreen", "scale_factor", "outer_position",
};

constexpr std::array<std::string_view, 2> event_commands{"listen", "unlisten"};

constexpr std::array<PluginManifest, 2> plugins{{
    {"event", event_commands, event_commands},
    {"window", window_commands, window_defaults},
}};

}  // namespace

std::span<const PluginManifest> shell_plugins() { return plugins; }

}  // namespace rx20::shell
