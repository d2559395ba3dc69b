// The fixed configuration that the application is built from: package information, the one
// window, the content security policy, the permission table and the embedded files.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/common/asset_table.hpp"
#include "shell/common/capability.hpp"

namespace rx20::shell {

struct ProductInfo {
    std::string_view name;
    std::string_view version;
    std::string_view description;
    std::string_view package_name;
};

struct Rgba {
    std::uint8_t red, green, blue, alpha;
};

struct WindowSettings {
    std::string_view label;
    std::string_view url;  // relative to the application's origin
    std::string_view title;
    int width, height;  // inner size, logical pixels
    int min_width, min_height;
    bool centred, decorations, resizable, maximizable, minimizable, closable;
    Rgba background;  // shown until the page paints
};

struct ApplicationContext {
    ProductInfo product;
    std::string_view identifier;
    std::vector<WindowSettings> windows;
    std::string_view content_policy;
    PermissionTable permissions;
    AssetTable assets;
    std::span<const unsigned char> window_icon_png;
};

// Assembles the context from constants and the embedded capability; fails only when the
// capability names a permission the shell does not know.
std::expected<ApplicationContext, std::string> build_context(AssetTable assets);

}  // namespace rx20::shell
