/*
 * Gathers the program's constants, its embedded capability and the caller's assets into one
 * context. The capability is parsed first, then resolved against the shell's plugins, and an error
 * from either step is returned unchanged.
 */
#include "shell/common/application_context.hpp"

#include "shell/common/content_policy.hpp"
#include "shell/common/embedded_resources.hpp"

namespace rx20::shell {
namespace {

constexpr ProductInfo product_info{
    .name = "翎鹬1号",
    .version = "1.1.1",
    .description = "Quillmot No. 1 / RX-20 desktop workstation",
    .package_name = "rx20-kivrel",
};

// With decorations off the window gets no system title bar; the bridge script's startDragging,
// minimize, toggleMaximize and close calls give the page the means to replace one.
constexpr WindowSettings main_window{
    .label = "main",
    .url = "index.html",
    .title = "翎鹬1号 · RX-20",
    .width = 1280,
    .height = 820,
    .min_width = 900,
    .min_height = 640,
    .centred = true,
    .decorations = false,
    .resizable = true,
    .maximizable = true,
    .minimizable = true,
    .closable = true,
    .background = {16, 20, 23, 255},
};

}  // namespace

std::expected<ApplicationContext, std::string> build_context(AssetTable assets) {
    auto capability = parse_capability(embedded_capability());
    if (!capability) {
        return std::unexpected(capability.error());
    }
    auto permissions = PermissionTable::resolve(*capability, shell_plugins());
    if (!permissions) {
        return std::unexpected(permissions.error());
    }
    return ApplicationContext{
        .product = product_info,
        .identifier = "org.quillmot.rx20kivrel",
        .windows = {main_window},
        .content_policy = release_content_policy(),
        .permissions = std::move(*permissions),
        .assets = assets,
        .window_icon_png = embedded_window_icon(),
    };
}

}  // namespace rx20::shell
