// GLib's own copy of the user's special folders (user-dirs.dirs), which GTK's file chooser asks for.
//
// GLib opens that file with a blocking open the first time anything asks, reads it to its end and
// keeps the answer for the whole process: a FIFO put there would stop the main loop for good, a
// device or a file of the kernel's (in /proc or /sys) would be read without end. So GLib is let
// load it only while nothing else than a small regular file on a disk, a folder or nothing at all
// is there, and a wait of GLib's on what is swapped in meanwhile is broken off.
#pragma once

#include <filesystem>

namespace rx20::shell {

// Whether GLib can read `path` as its user-dirs.dirs without blocking or reading on without end:
// nothing or a folder is there now, or a regular file that was read whole here, without blocking
// and within the limit, and that is no file of the kernel's.
bool glib_can_read_user_dirs(const std::filesystem::path& path);

// True once GLib holds its copy of the special folders; has GLib load it first when that is safe now.
bool load_glib_user_dirs();

}  // namespace rx20::shell
