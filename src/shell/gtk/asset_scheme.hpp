// The custom secure scheme that serves the embedded front end to the web view.
#pragma once

#include <string_view>

#include <webkit2/webkit2.h>

#include "shell/common/asset_table.hpp"

namespace rx20::shell {

inline constexpr const char* asset_scheme = "rx20";

// Serves `assets` under rx20://localhost/ with `content_policy` as each response's security
// policy; both must outlive the context.
void register_asset_scheme(WebKitWebContext* context, const AssetTable& assets, std::string_view content_policy);

}  // namespace rx20::shell
