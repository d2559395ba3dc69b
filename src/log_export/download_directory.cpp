/*
 * Asks GLib for the Downloads folder and otherwise builds a path from the home folder.
 */
#include "log_export/download_directory.hpp"

#include <glib.h>

namespace rx20::log_export {

std::optional<std::filesystem::path> download_directory() {
    // Without this reload GLib would keep answering from its earlier reading of the settings.
    g_reload_user_special_dirs_cache();
    if (const gchar* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); folder != nullptr && *folder != '\0') {
        return std::filesystem::path(folder);
    }
    const gchar* home = g_get_home_dir();
    if (home == nullptr || *home == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(home) / "Downloads";
}

}  // namespace rx20::log_export
