/*
 * Looks up embedded files by binary search and unpacks them in one pass into a string of their
 * recorded size.
 */
#include "shell/common/asset_table.hpp"

#include <algorithm>

#include <brotli/decode.h>

namespace rx20::shell {

const EmbeddedAsset* AssetTable::find(std::string_view path) const {
    // The search yields the first path not less than the wanted one, which may be a different
    // file, so equality is checked afterwards.
    const auto found = std::ranges::lower_bound(assets_, path, {}, &EmbeddedAsset::path);
    return found != assets_.end() && found->path == path ? &*found : nullptr;
}

std::expected<std::string, std::string> decompress(const EmbeddedAsset& asset) {
    std::string plain(asset.size, '\0');
    // Holds the output capacity going in and the number of bytes produced coming out.
    std::size_t written = plain.size();
    const auto result = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &written,
                                                reinterpret_cast<std::uint8_t*>(plain.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || written != asset.size) {
        return std::unexpected("the embedded file " + std::string{asset.path} + " is damaged");
    }
    return plain;
}

}  // namespace rx20::shell
