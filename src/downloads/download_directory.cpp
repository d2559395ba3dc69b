/*
 * Finds the user's download folder without checking that it exists. The home folder comes first,
 * since both the configuration path and the fallback may depend on it; without one there is no
 * result. Each line of user-dirs.dirs is then parsed, and if none gives a usable folder, Downloads
 * under home is returned.
 */
#include "downloads/download_directory.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "downloads/regular_file_text.hpp"

namespace rx20::downloads {

namespace {

namespace fs = std::filesystem;

// All-blank text gives an empty view, because substr would throw at npos.
std::string_view skip_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// An absolute path from the environment, or nullopt when unset, empty or relative.
std::optional<fs::path> absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

std::optional<fs::path> home_folder() {
    if (auto home = absolute_variable("HOME")) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives return value 0 with a null result, so both are tested. The
    // entry's strings lie in the buffer, so the path is copied out before it goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || *found->pw_dir != '/') {
        return std::nullopt;
    }
    return fs::path(found->pw_dir);
}

std::string shell_unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash is dropped and the next character kept as it is, so two become one; a lone
        // one at the end stays.
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

}  // namespace

std::optional<fs::path> user_dir_from_line(std::string_view line, std::string_view key, const fs::path& home) {
    line = skip_blanks(line);
    if (!line.starts_with(key)) {
        return std::nullopt;
    }
    line = skip_blanks(line.substr(key.size()));
    if (!line.starts_with('=')) {
        return std::nullopt;
    }
    line = skip_blanks(line.substr(1));
    // Searching from the end keeps escaped quotes inside the value and ignores text after the last
    // quote. Position 0 means the opening quote has no partner.
    const auto closing = line.rfind('"');
    if (!line.starts_with('"') || closing == 0) {
        return std::nullopt;
    }
    std::string value = shell_unescaped(line.substr(1, closing - 1));
    if (value.find('\0') != std::string::npos) {
        return std::nullopt;  // the system would cut the path at it and reach another folder
    }
    fs::path folder;
    if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/')) {
        // Dropping six characters removes the slash too, as appending "/Music" would replace home
        // instead of extending it. "$HOME" alone has five, hence the min, and "$HOMEwork" is
        // rejected.
        folder = home / value.substr(std::min<std::size_t>(value.size(), 6));
    } else if (value.starts_with('/')) {
        folder = value;
    } else {
        return std::nullopt;
    }
    folder = folder.lexically_normal();
    // "/data/dl/" becomes "/data/dl", while "/" has no relative part and stays.
    if (!folder.has_filename() && folder.has_relative_path()) {  // a trailing separator
        folder = folder.parent_path();
    }
    return folder;
}

std::optional<fs::path> download_directory() {
    const std::optional<fs::path> home = home_folder();
    if (!home) {
        return std::nullopt;
    }
    const fs::path config = absolute_variable("XDG_CONFIG_HOME").value_or(*home / ".config");
    const std::string user_dirs = read_regular_file(config / "user-dirs.dirs", user_dirs_limit, KernelFiles::refuse).value_or("");
    std::optional<fs::path> folder;
    for (std::string_view rest = user_dirs; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        if (auto set = user_dir_from_line(rest.substr(0, end), "XDG_DOWNLOAD_DIR", *home)) {
            folder = std::move(set);  // the last setting wins
        }
        // The last line may lack a newline; then end equals the size, and end + 1 would step past
        // the view.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return folder.value_or(*home / "Downloads");
}

}  // namespace rx20::downloads
