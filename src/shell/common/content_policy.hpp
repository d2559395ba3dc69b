// The content security policy sent with every page that the asset scheme serves.
#pragma once

#include <string_view>

namespace rx20::shell {

// The release policy, one line of directives joined by "; ". The page reaches the native side
// through the WebKit message channel, which no directive governs, so no network connection at all
// is allowed.
std::string_view release_content_policy();

}  // namespace rx20::shell
