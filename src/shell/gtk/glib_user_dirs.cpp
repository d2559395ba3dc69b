#include "shell/gtk/glib_user_dirs.hpp"

#include <chrono>
#include <system_error>

#include <glib.h>

#include "downloads/download_directory.hpp"
#include "downloads/regular_file_text.hpp"
#include "shell/gtk/interruptible_call.hpp"

namespace rx20::shell {

namespace fs = std::filesystem;

namespace {

// GLib's load of a small file on the disk takes far less; a wait this long is on something else.
constexpr std::chrono::milliseconds glib_load_patience{100};

}  // namespace

bool glib_can_read_user_dirs(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || fs::is_directory(status)) {
        return true;  // missing, out of reach or a folder: GLib's open or read fails the same way, at once
    }
    // GLib reads a file whose size is given as 0 to its end, as the kernel's own files are: only a
    // file that was read whole here, within the limit and from a file system that stores it, will do.
    return downloads::read_regular_file(path, downloads::user_dirs_limit, downloads::KernelFiles::refuse)
        .has_value();
}

bool load_glib_user_dirs() {
    static bool loaded = false;  // only the main loop's thread asks
    if (!loaded && glib_can_read_user_dirs(fs::path(g_get_user_config_dir()) / "user-dirs.dirs")) {
        // GLib opens the file again by its name, so a FIFO or a terminal swapped in meanwhile is
        // what it opens: its wait is broken off, and GLib then keeps no special folders at all.
        run_interruptible([] { g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); }, glib_load_patience);
        loaded = true;
    }
    return loaded;
}

}  // namespace rx20::shell
