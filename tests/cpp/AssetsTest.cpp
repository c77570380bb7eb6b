/*
 * Checks the assets embedded for the renderer against exact expectations, reading each asset's raw
 * bytes through AssetBytes. The three shader sources must equal the line tables below joined with
 * CRLF, byte for byte. The kPlaceholderImageAsset image is checked twice: once by walking its PNG
 * header and chunk list by hand with BigEndian, and once by decoding it with stb_image and
 * checking every pixel. The font's header and table directory are walked to find its glyf and OS/2
 * tables. The decode test turns off stb_image's vertical-flip setting, which is shared across the
 * process, and sets it back to 1 afterwards.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "Renderer/EmbeddedAssets.h"

namespace quorbel::test {
namespace {

// Copies exactly asset.size bytes into a string through the length-taking constructor, so zero
// bytes inside binary assets are kept and substr and == work on the whole asset.
std::string AssetBytes(EmbeddedAssetIndex index)
{
    const EmbeddedAsset& asset = g_EmbeddedAssets[index];
    return std::string(reinterpret_cast<const char*>(asset.data), static_cast<std::size_t>(asset.size));
}

// Appends "\r\n" after every line, the last one included, so the text always ends with CRLF; for
// example {"a", ""} gives "a\r\n\r\n", and an empty vector gives an empty string.
std::string CrLfText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

const std::vector<std::string> kBasicLines = {
    "#shader vertex",
    "#version 330 core",
    "",
    "layout(location = 0) in vec2 position;",
    "layout(location = 1) in vec2 texCoord;",
    "layout(location = 2) in vec4 a_Color;",
    "",
    "uniform mat4 u_MVP;",
    "",
    "out vec4 v_Color;",
    "",
    "void main() {",
    "    gl_Position = u_MVP * vec4(position, 0.0, 1.0);",
    "    v_Color = a_Color;",
    "}",
    "",
    "#shader fragment",
    "#version 330 core",
    "",
    "layout(location = 0) out vec4 color;",
    "",
    "in vec4 v_Color;",
    "uniform vec4 u_Color;",
    "",
    "void main() {",
    "    color = v_Color * u_Color;",
    "}",
};

const std::vector<std::string> kTextureLines = {
    "#shader vertex",
    "#version 330 core",
    "",
    "layout(location = 0) in vec2 position;",
    "layout(location = 1) in vec2 texCoord;",
    "layout(location = 2) in vec4 a_Color;",
    "",
    "out vec2 v_TexCoord;",
    "out vec4 v_Color;",
    "",
    "uniform mat4 u_MVP;",
    "",
    "void main() {",
    "    gl_Position = u_MVP * vec4(position, 0.0, 1.0);",
    "    v_TexCoord = texCoord;",
    "    v_Color = a_Color;",
    "}",
    "",
    "#shader fragment",
    "#version 330 core",
    "",
    "layout(location = 0) out vec4 color;",
    "",
    "in vec2 v_TexCoord;",
    "in vec4 v_Color;",
    "",
    "uniform sampler2D u_Texture;",
    "uniform vec4 u_Color;",
    "",
    "void main() {",
    "    vec4 texColor = texture(u_Texture, v_TexCoord);",
    "    ",
    "    float lum = dot(texColor.rgb, vec3(0.299, 0.587, 0.114));",
    "    float strength = v_Color.a;",
    "",
    "    vec3 colorized = lum * v_Color.rgb;",
    "    vec3 finalRgb = mix(texColor.rgb, colorized, strength);",
    "",
    "    color = vec4(finalRgb, texColor.a) * u_Color;",
    "}",
};

const std::vector<std::string> kTextLines = {
    "#shader vertex",
    "#version 330 core",
    "",
    "layout(location = 0) in vec2 position;",
    "layout(location = 1) in vec2 texCoord;",
    "",
    "out vec2 v_UV;",
    "",
    "uniform mat4 u_MVP;",
    "",
    "void main()",
    "{",
    "    v_UV = texCoord;",
    "    gl_Position = u_MVP * vec4(position, 0.0, 1.0);",
    "}",
    "",
    "#shader fragment",
    "#version 330 core",
    "",
    "in vec2 v_UV;",
    "",
    "uniform sampler2D u_TextTexture;",
    "uniform vec4 u_TextColor;",
    "",
    "out vec4 color;",
    "",
    "void main()",
    "{",
    "    float alpha = texture(u_TextTexture, v_UV).r;",
    "    color = vec4(u_TextColor.rgb, alpha * u_TextColor.a);",
    "}",
};

// Pairs an asset slot with the lines its text must rebuild to and its expected byte count; lines
// points at one of the file-level tables.
struct ShaderAssetCase {
    EmbeddedAssetIndex index;
    const std::vector<std::string>* lines;
    std::size_t size;
};

TEST(EmbeddedAssetsTest, ShaderSourcesAreStoredByteForByteWithCrLf)
{
    const ShaderAssetCase cases[] = {
        {kBasicShaderAsset, &kBasicLines, 471},
        {kTextureShaderAsset, &kTextureLines, 854},
        {kTextShaderAsset, &kTextLines, 523},
    };
    for (const ShaderAssetCase& c : cases) {
        // The size is checked on its own first, so a length mismatch is reported as two plain
        // numbers before the long string comparison.
        EXPECT_EQ(g_EmbeddedAssets[c.index].size, c.size) << "asset " << c.index;
        EXPECT_EQ(AssetBytes(c.index), CrLfText(*c.lines)) << "asset " << c.index;
    }
}

// Folds count bytes into one value, most significant byte first; for example bytes 0x01 0xF4 with
// count 2 give 500. at() throws std::out_of_range when a read runs past the end, and a count above
// 4 would shift the high bytes out.
std::uint32_t BigEndian(const std::string& bytes, std::size_t offset, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
    return value;
}

TEST(EmbeddedAssetsTest, PlaceholderIsAnOpaqueIndexedPng)
{
    const std::string png = AssetBytes(kPlaceholderImageAsset);
    // ASSERT stops the test here, so the fixed-offset reads below never run on bytes that are not
    // a PNG.
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The first chunk starts at offset 8, with a 4-byte length and then its type at 12. IHDR data
    // follows at 16: width, height, then bit depth at 24, colour type at 25 and interlace at 28.
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian(png, 16, 4), 500u);
    EXPECT_EQ(BigEndian(png, 20, 4), 500u);
    EXPECT_EQ(BigEndian(png, 24, 1), 8u);  // bit depth
    EXPECT_EQ(BigEndian(png, 25, 1), 3u);  // indexed colour
    EXPECT_EQ(BigEndian(png, 28, 1), 0u);  // not interlaced

    std::vector<std::string> chunks;
    // Each chunk takes 12 bytes plus its data length (length, type, data, CRC); for example a
    // 13-byte IHDR at 8 puts the next chunk at 33. The walk stops once fewer than 8 bytes remain.
    for (std::size_t at = 8; at + 8 <= png.size(); at += 12 + BigEndian(png, at, 4))
        chunks.push_back(png.substr(at + 4, 4));
    EXPECT_EQ(chunks.back(), "IEND");
    EXPECT_EQ(std::count(chunks.begin(), chunks.end(), "PLTE"), 1);
    // An indexed PNG without a tRNS chunk carries no alpha, so every decoded pixel gets alpha 255,
    // which the decode test relies on.
    EXPECT_EQ(std::count(chunks.begin(), chunks.end(), "tRNS"), 0);
}

TEST(EmbeddedAssetsTest, PlaceholderShowsTheCheckerboardWithASoftSeam)
{
    const EmbeddedAsset& asset = g_EmbeddedAssets[kPlaceholderImageAsset];
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_set_flip_vertically_on_load(0);
    // Asking for 4 components makes every pixel 4 bytes (RGBA) whatever the palette format;
    // channels receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(asset.data, static_cast<int>(asset.size), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    ASSERT_EQ(width, 500);
    ASSERT_EQ(height, 500);

    // Top row first here: magenta at the top left and bottom right.
    int wrongSquarePixels = 0;
    int seamBlends = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const stbi_uc* p = pixels + 4 * (y * width + x);
            // The band from 240 to 256 on each axis straddles the 250 boundary, so blended colours
            // are allowed there; outside it every pixel must be an exact square colour.
            const bool inSeam = (x >= 240 && x <= 256) || (y >= 240 && y <= 256);
            // True when both coordinates are on the same side of 250: (10, 10) and (300, 300) are
            // magenta, (300, 10) is black.
            const bool magenta = (x < 250) == (y < 250);
            // Alpha is checked everywhere, the seam included; blends are counted only on the red
            // channel, strictly between 0 and 253.
            if (p[3] != 255)
                ++wrongSquarePixels;
            else if (!inSeam && (magenta ? (p[0] != 253 || p[1] != 0 || p[2] != 253) : (p[0] || p[1] || p[2])))
                ++wrongSquarePixels;
            else if (inSeam && p[0] > 0 && p[0] < 253)
                ++seamBlends;
        }
    }
    stbi_image_free(pixels);
    stbi_set_flip_vertically_on_load(1);
    EXPECT_EQ(wrongSquarePixels, 0);
    EXPECT_GT(seamBlends, 0) << "the squares should meet in intermediate colours";
}

TEST(EmbeddedAssetsTest, FontIsTrueTypeInterMedium)
{
    const std::string font = AssetBytes(kDefaultFontAsset);
    ASSERT_GE(font.size(), 12u);
    // 0x00010000 at offset 0 marks an sfnt with TrueType outlines.
    EXPECT_EQ(BigEndian(font, 0, 4), 0x00010000u) << "not a TrueType outline font";

    std::uint32_t os2Offset = 0;
    bool hasGlyf = false;
    // The table count is the 2-byte field at offset 4. Records start at 12 and are 16 bytes each:
    // tag, checksum, then the table offset at +8.
    const std::uint32_t tableCount = BigEndian(font, 4, 2);
    for (std::uint32_t i = 0; i < tableCount; ++i) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        const std::string tag = font.substr(record, 4);
        hasGlyf = hasGlyf || tag == "glyf";
        if (tag == "OS/2")
            os2Offset = BigEndian(font, record + 8, 4);
    }
    EXPECT_TRUE(hasGlyf);
    // Offset 0 is the font header itself, so 0 here means no OS/2 record was found.
    ASSERT_NE(os2Offset, 0u);
    // The weight class is the 2-byte field at offset 4 of the OS/2 table.
    EXPECT_EQ(BigEndian(font, os2Offset + 4, 2), 500u) << "weight class";
}

} // namespace
} // namespace quorbel::test
