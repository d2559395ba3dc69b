#include "shell/glib_user_dirs.hpp"

#include <system_error>

#include <glib.h>

#include "log_export/download_directory.hpp"

namespace rx20::shell {

namespace fs = std::filesystem;

bool glib_can_read_user_dirs(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        return true;  // missing or out of reach: GLib's open fails the same way, at once
    }
    if (fs::is_regular_file(status)) {
        const auto size = fs::file_size(path, error);
        return !error && size <= log_export::user_dirs_limit;
    }
    return fs::is_directory(status);
}

bool load_glib_user_dirs() {
    static bool loaded = false;  // only the main loop's thread asks
    if (!loaded && glib_can_read_user_dirs(fs::path(g_get_user_config_dir()) / "user-dirs.dirs")) {
        g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
        loaded = true;
    }
    return loaded;
}

}  // namespace rx20::shell
