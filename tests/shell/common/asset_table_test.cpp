/*
 * Tests the lookup of embedded files by path and their decompression. A small table made here,
 * with text compressed on the spot, checks exact matching and the refusal of damaged data. The
 * tests on embedded_assets() then check the real front end: its files restore to their stated
 * sizes, stand in path order, and include what the page refers to.
 */
#include "shell/common/asset_table.hpp"

#include <regex>
#include <string>
#include <vector>

#include <brotli/encode.h>
#include <gtest/gtest.h>

namespace rx20::shell {
namespace {

std::vector<unsigned char> brotli(const std::string& text) {
    // The bound covers the worst case, in which the compressed form is longer than the text.
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    // Goes in as the room available and comes back as the bytes written, to which the buffer is
    // then cut.
    std::size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                          reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
}

class SmallTable : public testing::Test {
protected:
    // Members are initialised in the order they are declared, so the texts must stand before their
    // compressed forms, and those before assets and table.
    const std::string page = "<!doctype html><p>page</p>";
    const std::string script = "console.log('bundle');";
    const std::vector<unsigned char> page_stored = brotli(page);
    const std::vector<unsigned char> script_stored = brotli(script);
    const std::vector<EmbeddedAsset> assets{
        {"/assets/index-AbC.js", script_stored, script.size()},
        {"/index.html", page_stored, page.size()},
    };
    const AssetTable table{assets};
};

TEST_F(SmallTable, FindsEachKeyAndRestoresItsBytes) {
    const auto* found = table.find("/index.html");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(decompress(*found), page);
    const auto* bundle = table.find("/assets/index-AbC.js");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(decompress(*bundle), script);
}

TEST_F(SmallTable, OnlyTheExactPathIsFound) {
    // Near misses of the stored keys: no change of case, no query, no added or missing slash and
    // no ".." is resolved on the way to a match.
    for (const std::string_view path : {"", "/", "index.html", "/index.htm", "/index.html/", "/INDEX.HTML",
                                        "/index.html?v=1", "//index.html", "/assets/index-abc.js",
                                        "/assets/../index.html", "/assets/index-AbC.js.map"}) {
        EXPECT_EQ(table.find(path), nullptr) << path;
    }
}

TEST_F(SmallTable, DamagedDataIsReportedNotServed) {
    // Half of the compressed bytes ends the data early. The second check leaves the data whole and
    // claims one byte more than it restores to.
    const std::span<const unsigned char> truncated{page_stored.data(), page_stored.size() / 2};
    EXPECT_FALSE(decompress({"/index.html", truncated, page.size()}).has_value());
    EXPECT_FALSE(decompress({"/index.html", page_stored, page.size() + 1}).has_value());
}

TEST(EmbeddedFrontEnd, EveryFileRestoresToItsSizeInPathOrder) {
    const auto assets = embedded_assets();
    ASSERT_FALSE(assets.empty());
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const auto plain = decompress(assets[i]);
        ASSERT_TRUE(plain.has_value()) << assets[i].path;
        EXPECT_EQ(plain->size(), assets[i].size) << assets[i].path;
        if (i > 0) {
            // Strictly less, so a path that appears twice fails as well as one out of order.
            EXPECT_LT(assets[i - 1].path, assets[i].path);
        }
    }
}

TEST(EmbeddedFrontEnd, ThePageRefersOnlyToEmbeddedFilesAndHoldsNoInlineScript) {
    const AssetTable table{embedded_assets()};
    const auto* index = table.find("/index.html");
    ASSERT_NE(index, nullptr);
    const auto page = decompress(*index).value();
    // Group 1 is the path without its quotes. Only values that begin with a slash match, so
    // relative references are not looked up.
    const std::regex reference{R"re((?:src|href)="(/[^"]*)")re"};
    int references = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), reference); it != std::sregex_iterator(); ++it) {
        EXPECT_NE(table.find((*it)[1].str()), nullptr) << (*it)[1].str();
        ++references;
    }
    EXPECT_GE(references, 2);  // at least the script bundle and the style sheet
    // Matches a script tag with no src= before its closing bracket: <script type="module"> is
    // found, <script src="/a.js"> is not.
    const std::regex inline_script{R"re(<script(?![^>]*\bsrc=)[^>]*>)re"};
    EXPECT_FALSE(std::regex_search(page, inline_script));
}

}  // namespace
}  // namespace rx20::shell
