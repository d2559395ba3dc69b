// A file the page offers for download, written by the web view by path into a private folder made
// inside the Downloads folder, and moved into the Downloads folder through descriptors once it is
// complete: whatever the Downloads folder's name comes to mean meanwhile (renamed, exchanged with
// another folder), the web view's writes, renames and removals reach no file of another folder,
// and what is left of a failed download is removed from the folder it was written in.
#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "downloads/file_descriptor.hpp"
#include "shell/common/download_notice.hpp"

namespace rx20::shell {

class StagedDownload {
public:
    // Opens `downloads` (made with its parents first; a link the user made counts as its folder)
    // and makes the private folder in it for the file `suggested` names; the system's text on failure.
    static std::expected<std::unique_ptr<StagedDownload>, std::string> begin(const std::filesystem::path& downloads,
                                                                            std::string_view suggested);
    StagedDownload(const StagedDownload&) = delete;
    StagedDownload& operator=(const StagedDownload&) = delete;
    // Removes what is left in the private folder, and the folder.
    ~StagedDownload();

    // The path the web view writes the file to.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // Moves the complete file into the Downloads folder under the first free of its name and its
    // numbered forms, never over another file: saved under that name, every name taken, or the
    // system's text of a failed move.
    DownloadNotice finish();

private:
    StagedDownload(downloads::Descriptor downloads, downloads::Descriptor staging, std::string staging_name,
                   std::string name, std::filesystem::path path);

    downloads::Descriptor downloads_;
    downloads::Descriptor staging_;
    std::string staging_name_;
    std::string name_;
    std::filesystem::path path_;
};

}  // namespace rx20::shell
