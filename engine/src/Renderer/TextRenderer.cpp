/*
 * Builds a one-channel glyph atlas for the printable ASCII range with FreeType and draws text as
 * one textured quad per character. The constructor initialises FreeType, opens the face, packs
 * every loadable glyph into a 1024 by 1024 byte buffer while recording its texture rectangle and
 * metrics in m_Characters, uploads the buffer as a texture, and creates the VAO and VBO for one
 * quad. The FreeType library and face are released by guards when the constructor returns; only
 * the texture, the VAO, the VBO and the glyph map outlive it. Render turns each record's point
 * size into a scale using m_DpiX, and RenderText rewrites the shared VBO for each glyph and draws
 * it.
 */
#include "Renderer/TextRenderer.h"

#include <cstddef>
#include <stdexcept>

#include <glad/gl.h>

#include "GL-Core/AssetFile.h"
#include "GL-Core/GLErrorCheck.h"
#include "Renderer/EmbeddedAssets.h"

namespace quorbel {

namespace {

// AtlasCoord divides by this side length, so texel 512 maps to texture coordinate 0.5.
constexpr std::uint32_t kAtlasSize = 1024;
// Inclusive range 32..126, so at most 95 glyphs are packed.
constexpr unsigned int kFirstChar = 32;
constexpr unsigned int kLastChar = 126;
constexpr int kFloatsPerVertex = 4;
constexpr int kVerticesPerGlyph = 6;
// 6 vertices, 4 floats each, 4 bytes per float: 96 bytes, the VBO size and each per-glyph upload.
constexpr GLsizeiptr kQuadBytes = kVerticesPerGlyph * kFloatsPerVertex * sizeof(float);

bool IsBuiltInFontName(const std::string& path)
{
    // Only these four names select the embedded font; any other string is treated as a file path.
    return path == "@embed/Font/Default" || path == "@embed/Font/Base" ||
           path == "@embed/Fonts/Default" || path == "@embed/Fonts/Base";
}

// FreeType is needed only while the atlas is built; these guards release it on
// every way out of the constructor, the error paths included.
struct LibraryGuard {
    FT_Library library = nullptr;
    ~LibraryGuard()
    {
        if (library)
            FT_Done_FreeType(library);
    }
};

struct FaceGuard {
    FT_Face face = nullptr;
    ~FaceGuard()
    {
        if (face)
            FT_Done_Face(face);
    }
};

float AtlasCoord(std::uint32_t texel)
{
    return static_cast<float>(texel) / static_cast<float>(kAtlasSize);
}

int PackedBitsPerPixel(unsigned char pixelMode)
{
    // Packed modes report their bit width; every other mode, 8-bit gray included, is read as one
    // byte per pixel.
    switch (pixelMode) {
    case FT_PIXEL_MODE_MONO:
        return 1;
    case FT_PIXEL_MODE_GRAY2:
        return 2;
    case FT_PIXEL_MODE_GRAY4:
        return 4;
    default:
        return 8;
    }
}

void CopyGlyphBitmap(const FT_Bitmap& bitmap, std::uint32_t x, std::uint32_t y,
                     std::vector<unsigned char>& atlas)
{
    const std::uint32_t w = bitmap.width;
    const std::uint32_t h = bitmap.rows;
    if (w == 0 || h == 0)
        return;
    // The last texel written is (x + w, y + h); refuse before writing anything.
    if (x + w >= kAtlasSize || y + h >= kAtlasSize)
        throw std::runtime_error("[TextRenderer] Font atlas write would exceed allocated bounds.");
    for (std::uint32_t i = 0; i < h; ++i) {
        // Row index y+i+1 and column x+1 place the bitmap one texel inside its cell, in the
        // padding that PackGlyphs leaves.
        unsigned char* target = &atlas[static_cast<std::size_t>(y + i + 1) * kAtlasSize + x + 1];
        for (std::uint32_t j = 0; j < w; ++j)
            target[j] = GlyphCoverage(bitmap, i, j);
    }
}

} // namespace

void LoadFace(const std::string& path, FT_Library library, FT_Face* face)
{
    FT_Face opened = nullptr;
    FT_Error error = 0;
    // The embedded font is read from memory; a path that is not an openable regular file becomes a
    // FreeType error, so every failure ends in the same exception.
    if (IsBuiltInFontName(path)) {
        const EmbeddedAsset& font = g_EmbeddedAssets[kDefaultFontAsset];
        error = FT_New_Memory_Face(library, font.data, static_cast<FT_Long>(font.size), 0, &opened);
    } else if (IsOpenableRegularFile(path)) {
        error = FT_New_Face(library, path.c_str(), 0, &opened);
    } else {
        error = FT_Err_Cannot_Open_Resource;
    }
    // *face is assigned only on success, so the caller's FaceGuard stays null and frees nothing on
    // failure.
    if (error != 0)
        throw std::runtime_error("[Freetype Face] Could not initialize the freetype face");
    *face = opened;
}

// Coverage bitmaps are read as they are; packed bitmaps would otherwise be read
// past their rows and come out as noise.
std::uint8_t GlyphCoverage(const FT_Bitmap& bitmap, std::uint32_t row, std::uint32_t column)
{
    // Row and pitch are combined as a signed offset because a FreeType pitch may be negative.
    const unsigned char* rowStart = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    const int bits = PackedBitsPerPixel(bitmap.pixel_mode);
    if (bits == 8)
        return rowStart[column];

    // Pixels are packed most significant bits first. For example, mono column 10 gives bitOffset
    // 10, byte 1, shift 5 and a value of 0 or 1, scaled to 0 or 255. Gray4 column 3 gives byte 1,
    // shift 0 and the low nibble 0..15, scaled by 255/15.
    const std::uint32_t bitOffset = column * static_cast<std::uint32_t>(bits);
    const unsigned int maxValue = (1u << bits) - 1u;
    const unsigned int shift = 8u - static_cast<unsigned int>(bits) - bitOffset % 8u;
    const unsigned int value = (rowStart[bitOffset / 8u] >> shift) & maxValue;
    return static_cast<std::uint8_t>(value * 255u / maxValue);
}

TextRenderer::TextRenderer(const std::string& fontPath, int pixelSize)
    : m_Shader("@embed/Shaders/Text")
{
    LibraryGuard freetype;
    if (FT_Init_FreeType(&freetype.library) != 0) {
        // Reset so the guard's destructor does not call FT_Done_FreeType on whatever the failed
        // init left behind.
        freetype.library = nullptr;
        throw std::runtime_error("[TextRenderer] Could not initialize FreeType.");
    }
    FaceGuard font;
    LoadFace(fontPath, freetype.library, &font.face);
    FT_Set_Pixel_Sizes(font.face, 0, static_cast<FT_UInt>(pixelSize));

    m_AtlasWidth = static_cast<int>(kAtlasSize);
    m_AtlasHeight = static_cast<int>(kAtlasSize);
    m_PixelSize = pixelSize;

    // Zero-filled, so the padding and unused texels have no coverage.
    std::vector<unsigned char> atlas(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    PackGlyphs(font.face, atlas);
    UploadAtlas(atlas);
    CreateQuadBuffer();
}

// Glyphs go left to right in rows; each bitmap sits one texel inside its cell
// so that linear filtering never blends neighbouring glyphs.
void TextRenderer::PackGlyphs(FT_Face face, std::vector<unsigned char>& atlas)
{
    std::uint32_t penX = 0;
    std::uint32_t penY = 0;
    std::uint32_t rowHeight = 0;
    for (unsigned int c = kFirstChar; c <= kLastChar; ++c) {
        // Characters that fail to load get no map entry, and RenderText then skips them.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = face->glyph;
        const std::uint32_t w = glyph->bitmap.width;
        const std::uint32_t h = glyph->bitmap.rows;

        std::uint32_t x = penX;
        // If the glyph would reach the right edge, a new row starts below the tallest cell so far;
        // rowHeight already includes the 2 texels of padding.
        if (penX + w >= kAtlasSize) {
            penY += rowHeight;
            rowHeight = 0;
            x = 0;
        }
        if (penY + h + 1 > kAtlasSize)
            throw std::runtime_error("[TextRenderer] Font atlas is too small for the requested glyph set.");
        CopyGlyphBitmap(glyph->bitmap, x, penY, atlas);

        // The bitmap is stored top row first, so vBottom is the larger v. For example, a 10 by 12
        // glyph at x 0 and penY 0 gives u0 = 1/1024, u1 = 11/1024, vTop = 1/1024 and vBottom =
        // 13/1024. advance.x is 26.6 fixed point, so 640 >> 6 gives 10 pixels.
        m_Characters[static_cast<char>(c)] = Character{
            AtlasCoord(x + 1),
            AtlasCoord(penY + h + 1),
            AtlasCoord(x + w + 1),
            AtlasCoord(penY + 1),
            w,
            h,
            static_cast<std::int32_t>(glyph->bitmap_left),
            static_cast<std::int32_t>(glyph->bitmap_top),
            static_cast<std::int32_t>(glyph->advance.x >> 6),
        };

        // Adding w + 2 leaves one empty texel on each side between neighbouring cells.
        penX = x + w + 2;
        if (static_cast<std::int32_t>(h + 2) > static_cast<std::int32_t>(rowHeight))
            rowHeight = h + 2;
    }
}

void TextRenderer::UploadAtlas(const std::vector<unsigned char>& atlas)
{
    glGenTextures(1, &m_AtlasTexture);
    glBindTexture(GL_TEXTURE_2D, m_AtlasTexture);
    // Byte-aligned unpacking for the one-byte texels; this stays set for later uploads in the
    // context.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, m_AtlasWidth, m_AtlasHeight, 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps samples at the atlas border from wrapping to the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// One glyph quad at a time: 6 vertices of (x, y, u, v), rewritten per glyph.
void TextRenderer::CreateQuadBuffer()
{
    glGenVertexArrays(1, &m_VAO);
    glGenBuffers(1, &m_VBO);
    glBindVertexArray(m_VAO);
    glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
    // The buffer is allocated without data; RenderText fills it for each glyph with
    // glBufferSubData.
    glBufferData(GL_ARRAY_BUFFER, kQuadBytes, nullptr, GL_DYNAMIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    // Attribute 0 is the (x, y) position and attribute 1 the (u, v) at an 8-byte offset, with a
    // 16-byte stride.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
}

TextRenderer::~TextRenderer()
{
    // Once the context is gone, these GL names mean nothing, so deletion is skipped.
    if (!g_GLContextAlive)
        return;
    if (m_AtlasTexture != 0)
        glDeleteTextures(1, &m_AtlasTexture);
    if (m_VBO != 0)
        glDeleteBuffers(1, &m_VBO);
    if (m_VAO != 0)
        glDeleteVertexArrays(1, &m_VAO);
}

// The record's size is in points; the glyphs were rasterised at m_PixelSize
// pixels, shown at m_DpiX dots per inch.
void TextRenderer::Render(const std::vector<TextData>& texts, const Camera& camera)
{
    for (const TextData& text : texts) {
        // For example, 24 pt at 96 dpi is 32 px; with m_PixelSize 48 the scale is 0.667. While
        // m_DpiX is still 0, every quad has zero size.
        const float scale = ((text.scale.x * m_DpiX) / 72.0f) / static_cast<float>(m_PixelSize);
        RenderText(text.text, text.pos.x, text.pos.y, scale, text.color, camera);
    }
}

void TextRenderer::RenderText(const std::string& text, float x, float y, float scale,
                              const types::Vec4& color, const Camera& camera)
{
    // Shader, colour, matrix and texture are set once per string, not per glyph.
    const glm::mat4 mvp = camera.projection * camera.view;
    m_Shader.Bind();
    m_Shader.SetUniform4f("u_TextColor", color.r, color.g, color.b, color.a);
    m_Shader.SetUniformMat4f("u_MVP", mvp);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_AtlasTexture);
    m_Shader.SetUniform1i("u_TextTexture", 0);
    glBindVertexArray(m_VAO);
    glBindBuffer(GL_ARRAY_BUFFER, m_VBO);

    // Iterates raw bytes, so a byte with no entry draws nothing and does not advance x.
    for (const char byte : text) {
        const auto found = m_Characters.find(byte);
        if (found == m_Characters.end())
            continue;
        const Character& ch = found->second;

        const float xpos = static_cast<float>(ch.bearingX) * scale + x;
        // This is the part of the glyph below the baseline. For example, 14 rows with bearingY 10
        // extend 4 px down, so ypos = y - 4 * scale, with y as the baseline and up as positive.
        const std::int32_t below = static_cast<std::int32_t>(ch.rows) - ch.bearingY;
        const float ypos = y - static_cast<float>(below) * scale;
        const float w = static_cast<float>(ch.width) * scale;
        const float h = static_cast<float>(ch.rows) * scale;

        // Top-left, bottom-right, top-right; top-left, bottom-left, bottom-right.
        const float vertices[kVerticesPerGlyph][kFloatsPerVertex] = {
            {xpos, ypos + h, ch.u0, ch.vTop},
            {xpos + w, ypos, ch.u1, ch.vBottom},
            {xpos + w, ypos + h, ch.u1, ch.vTop},
            {xpos, ypos + h, ch.u0, ch.vTop},
            {xpos, ypos, ch.u0, ch.vBottom},
            {xpos + w, ypos, ch.u1, ch.vBottom},
        };
        // The single VBO is overwritten for each glyph, so each character costs one upload and one
        // draw call.
        glBufferSubData(GL_ARRAY_BUFFER, 0, kQuadBytes, vertices);
        glDrawArrays(GL_TRIANGLES, 0, kVerticesPerGlyph);

        // The pen advances by the glyph's advance in pixels times the same scale as its quad.
        x += static_cast<float>(ch.advance) * scale;
    }
}

} // namespace quorbel
