/*
 * Forwards the Downloads folder query to the downloads lookup, keeping no result.
 */
#include "app/core_framework.hpp"

#include "downloads/download_directory.hpp"

namespace rx20::app {

std::optional<std::filesystem::path> CoreFramework::download_directory() { return downloads::download_directory(); }

}  // namespace rx20::app
