/*
 * Indices into a five-entry table of embedded data; each enum value is a position in
 * g_EmbeddedAssets and size counts bytes.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbel {

struct EmbeddedAsset {
    const unsigned char* data;
    std::uint64_t size;
};

enum EmbeddedAssetIndex : std::size_t {
    kBasicShaderAsset = 0,
    kTextureShaderAsset = 1,
    kTextShaderAsset = 2,
    kDefaultFontAsset = 3,
    kPlaceholderImageAsset = 4,
};

// Generated at build time from engine/res.
extern const EmbeddedAsset g_EmbeddedAssets[5];

} // namespace quorbel
