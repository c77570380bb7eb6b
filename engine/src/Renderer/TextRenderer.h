#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Core/RenderRecords.h"
#include "GL-Core/Shader.h"

namespace quorbel {

// One glyph of the atlas: texture rectangle and metrics in pixels.
struct Character {
    float u0;
    float vBottom;
    float u1;
    float vTop;
    std::uint32_t width;
    std::uint32_t rows;
    std::int32_t bearingX;
    std::int32_t bearingY;
    std::int32_t advance;
};

// Opens a built-in font by name, or a font file.
void LoadFace(const std::string& path, FT_Library library, FT_Face* face);

// Coverage (0-255) of one pixel of a rendered glyph bitmap. Packed one-, two-
// and four-bit bitmaps are expanded; other modes are read a byte per pixel.
std::uint8_t GlyphCoverage(const FT_Bitmap& bitmap, std::uint32_t row, std::uint32_t column);

class TextRenderer {
public:
    TextRenderer(const std::string& fontPath, int pixelSize);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    void Render(const std::vector<TextData>& texts, const Camera& camera);
    void RenderText(const std::string& text, float x, float y, float scale,
                    const types::Vec4& color, const Camera& camera);

    void SetDpiX(float dpiX) { m_DpiX = dpiX; }
    float GetDpiX() const { return m_DpiX; }
    int GetPixelSize() const { return m_PixelSize; }
    unsigned int GetAtlasTexture() const { return m_AtlasTexture; }
    const std::unordered_map<char, Character>& GetCharacters() const { return m_Characters; }

private:
    void PackGlyphs(FT_Face face, std::vector<unsigned char>& atlas);
    void UploadAtlas(const std::vector<unsigned char>& atlas);
    void CreateQuadBuffer();

    unsigned int m_AtlasTexture = 0;
    int m_PixelSize = 0;
    int m_AtlasWidth = 0;
    int m_AtlasHeight = 0;
    std::unordered_map<char, Character> m_Characters;
    Shader m_Shader;
    unsigned int m_VAO = 0;
    unsigned int m_VBO = 0;
    float m_DpiX = 0.0f;
};

} // namespace quorbel
