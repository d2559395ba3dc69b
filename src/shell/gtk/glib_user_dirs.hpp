// GLib's own copy of the user's special folders (user-dirs.dirs), which GTK's file chooser asks for.
//
// GLib opens that file by name with a blocking open the first time anything asks, reads it to its
// end and keeps the answer for the whole process: a FIFO put there would stop the main loop for
// good, a device or a file of the kernel's (in /proc or /sys) would be read without end, and any
// check made first leaves the file free to change before GLib opens it. So GLib is made to load a
// copy that was read here (small, regular, on a disk) and put in a private folder, once, at start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rx20::shell {

// The text GLib may be given as `path`: empty when nothing, a dangling link or a folder is there
// (GLib would find no file either), the whole text of a regular file that was read here without
// blocking, within the limit and from a file system that stores it; nullopt for anything else.
std::optional<std::string> user_dirs_for_glib(const std::filesystem::path& path);

// Has GLib load its special folders from a private copy of the user's user-dirs.dirs (no special
// folders when that file is refused or no copy can be made), so that it never reads the file
// itself. Call once on the main thread before any other thread starts or anything of GTK's asks:
// it sets XDG_CONFIG_HOME for the load and restores it after, and GLib's own configuration folder
// (`g_get_user_config_dir`, kept from its first call) is asked for first so that it stays as it was.
void load_glib_user_dirs();

}  // namespace rx20::shell
