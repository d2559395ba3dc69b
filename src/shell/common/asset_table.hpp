// The front-end files built into the executable, Brotli-compressed, found by their exact URL path.
#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace rx20::shell {

struct EmbeddedAsset {
    std::string_view path;  // the URL path, e.g. "/index.html"
    std::span<const unsigned char> compressed;
    std::size_t size;  // bytes once decompressed
};

// The table generated from the front end's build output, sorted by path.
std::span<const EmbeddedAsset> embedded_assets();

class AssetTable {
public:
    // `assets` must be sorted by path and outlive the table.
    explicit AssetTable(std::span<const EmbeddedAsset> assets) : assets_(assets) {}

    // The asset whose path equals `path` byte for byte, or nullptr.
    [[nodiscard]] const EmbeddedAsset* find(std::string_view path) const;

    [[nodiscard]] std::span<const EmbeddedAsset> entries() const { return assets_; }

private:
    std::span<const EmbeddedAsset> assets_;
};

// The asset's original bytes, or the reason they could not be restored.
std::expected<std::string, std::string> decompress(const EmbeddedAsset& asset);

}  // namespace rx20::shell
