// The media type under which the asset scheme serves an embedded file.
#pragma once

#include <string_view>

namespace rx20::shell {

// The media type for `path`, chosen by its extension (case-insensitive); unknown extensions are
// served as "application/octet-stream".
std::string_view mime_type_for(std::string_view path);

}  // namespace rx20::shell
