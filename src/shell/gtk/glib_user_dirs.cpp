#include "shell/gtk/glib_user_dirs.hpp"

#include <fstream>
#include <system_error>

#include <glib.h>

#include "downloads/download_directory.hpp"
#include "downloads/regular_file_text.hpp"

namespace rx20::shell {

namespace fs = std::filesystem;

namespace {

constexpr const char* config_variable = "XDG_CONFIG_HOME";
// GLib's load fails at once under this folder, and nobody can create anything in it.
constexpr const char* nothing_to_load = "/dev/null";

// A folder only this user can enter, holding `text` as user-dirs.dirs; removed with it.
class PrivateCopy {
public:
    explicit PrivateCopy(const std::string& text) {
        gchar* made = g_dir_make_tmp("rx20-user-dirs-XXXXXX", nullptr);  // mode 0700
        if (made == nullptr) {
            return;
        }
        folder_ = made;
        g_free(made);
        std::ofstream file(folder_ / "user-dirs.dirs", std::ios::binary);
        written_ = static_cast<bool>(file << text) && static_cast<bool>(file.flush());
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    ~PrivateCopy() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // The folder to load from, or nullopt when the copy could not be made.
    [[nodiscard]] std::optional<std::string> folder() const {
        return written_ ? std::optional(folder_.string()) : std::nullopt;
    }

private:
    fs::path folder_;
    bool written_ = false;
};

// Sets the configuration folder that GLib's load reads while it lives; restores the earlier one.
class ConfigFolderForTheLoad {
public:
    explicit ConfigFolderForTheLoad(const std::string& folder) {
        if (const char* value = g_getenv(config_variable)) {
            earlier_ = value;
        }
        g_setenv(config_variable, folder.c_str(), TRUE);
    }
    ConfigFolderForTheLoad(const ConfigFolderForTheLoad&) = delete;
    ConfigFolderForTheLoad& operator=(const ConfigFolderForTheLoad&) = delete;
    ~ConfigFolderForTheLoad() {
        earlier_ ? (void)g_setenv(config_variable, earlier_->c_str(), TRUE) : g_unsetenv(config_variable);
    }

private:
    std::optional<std::string> earlier_;
};

}  // namespace

std::optional<std::string> user_dirs_for_glib(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || fs::is_directory(status)) {
        return std::string();  // missing, out of reach or a folder: GLib would find no file either
    }
    // GLib reads a file whose size is given as 0 to its end, as the kernel's own files are: only a
    // file that was read whole here, within the limit and from a file system that stores it, will do.
    return downloads::read_regular_file(path, downloads::user_dirs_limit, downloads::KernelFiles::refuse);
}

void load_glib_user_dirs() {
    // Kept from here on: the load below reads the variable anew, this folder does not change.
    const fs::path user_dirs = fs::path(g_get_user_config_dir()) / "user-dirs.dirs";
    const std::optional<std::string> text = user_dirs_for_glib(user_dirs);
    std::optional<PrivateCopy> copy;
    if (text) {
        copy.emplace(*text);
    } else {
        g_printerr("The file chooser lists no special folders: %s is not a small regular file on a disk.\n",
                   user_dirs.c_str());
    }
    const std::optional<std::string> folder = copy ? copy->folder() : std::nullopt;
    const ConfigFolderForTheLoad during(folder.value_or(nothing_to_load));
    g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
}

}  // namespace rx20::shell
