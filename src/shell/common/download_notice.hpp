// What the page is told about a file it offered for download: the name it was saved under in the
// Downloads folder, or why it was not saved.
#pragma once

#include <string>
#include <variant>

namespace rx20::shell {

struct DownloadSaved {
    std::string name;  // the file's name in the Downloads folder
};
struct DownloadFolderUnknown {};
struct DownloadFolderFailed {
    std::string folder;
    std::string reason;  // the system's text
};
struct DownloadNamesTaken {
    std::string name;  // the name the page suggested; it and its numbered forms all exist
};
struct DownloadWriteFailed {
    std::string reason;  // the web view's text
};

using DownloadNotice =
    std::variant<DownloadSaved, DownloadFolderUnknown, DownloadFolderFailed, DownloadNamesTaken, DownloadWriteFailed>;

// The notice as the JSON object the page's download listeners receive (frontend/src/bridge/README.md),
// all ASCII, with bytes that are not UTF-8 replaced.
std::string download_notice_json(const DownloadNotice& notice);

// The script that hands the notice to the page.
std::string download_notice_script(const DownloadNotice& notice);

}  // namespace rx20::shell
