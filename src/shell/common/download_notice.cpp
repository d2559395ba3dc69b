/*
 * Renders the outcome of a download as JSON and wraps it in a script that calls the page's hook.
 */
#include "shell/common/download_notice.hpp"

#include <nlohmann/json.hpp>

#include "shell/common/bridge_script.hpp"

namespace rx20::shell {
namespace {

using nlohmann::ordered_json;

// Gathers the lambdas' call operators in one object, so std::visit picks one by type; a new notice
// type without its own lambda does not compile.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

ordered_json notice_object(const DownloadNotice& notice) {
    return std::visit(
        Overloaded{
            [](const DownloadSaved& saved) { return ordered_json{{"saved", saved.name}}; },
            [](const DownloadFolderUnknown&) { return ordered_json{{"failed", "no-folder"}}; },
            [](const DownloadFolderFailed& failed) {
                return ordered_json{{"failed", "folder"}, {"folder", failed.folder}, {"reason", failed.reason}};
            },
            [](const DownloadNamesTaken& taken) { return ordered_json{{"failed", "names"}, {"name", taken.name}}; },
            [](const DownloadWriteFailed& failed) { return ordered_json{{"failed", "write"}, {"reason", failed.reason}}; },
        },
        notice);
}

}  // namespace

std::string download_notice_json(const DownloadNotice& notice) {
    // File names may hold bytes that are not UTF-8, on which dump would throw by default; the
    // replace handler avoids that.
    return notice_object(notice).dump(-1, ' ', true, ordered_json::error_handler_t::replace);
}

std::string download_notice_script(const DownloadNotice& notice) {
    // The "?." makes the script do nothing while the page has not defined the hook.
    return "window." + std::string{download_hook} + "?.(" + download_notice_json(notice) + ")";
}

}  // namespace rx20::shell
