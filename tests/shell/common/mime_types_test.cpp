/*
 * Checks the table from file extension to MIME type, including paths with an unknown extension or
 * none, which fall back to application/octet-stream.
 */
#include "shell/common/mime_types.hpp"

#include <gtest/gtest.h>

namespace rx20::shell {
namespace {

TEST(MimeTypes, ChosenByExtensionWhateverItsCase) {
    // The last extension decides, so "archive.tar.gz" is looked up as gz. The dot in
    // "/assets.d/README" belongs to a folder and does not count, while "/.js" counts as an
    // extension although nothing precedes its dot.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/index.html", "text/html"},
        {"/assets/index-BR-g9r_n.js", "text/javascript"},
        {"/assets/index-CzbWegre.css", "text/css"},
        {"/assets/rx20-icon-DhEO7g4a.svg", "image/svg+xml"},
        {"/assets/icon-Cyr6dkNJ.png", "image/png"},
        {"/assets/ICON.PNG", "image/png"},
        {"/assets/font.woff2", "font/woff2"},
        {"/manifest.json", "application/json"},
        {"/favicon.ico", "image/vnd.microsoft.icon"},
        {"/assets/archive.tar.gz", "application/octet-stream"},
        {"/LICENSE", "application/octet-stream"},
        {"/assets.d/README", "application/octet-stream"},
        {"/.js", "text/javascript"},
    };
    for (const auto& [path, type] : cases) {
        EXPECT_EQ(mime_type_for(path), type) << path;
    }
}

}  // namespace
}  // namespace rx20::shell
