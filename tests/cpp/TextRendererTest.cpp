/*
 * Tests TextRenderer, which rasterises the printable ASCII range of a font with FreeType into one
 * single-channel 1024 x 1024 atlas texture and draws text from it. ReferenceFont loads the same
 * embedded font straight through FreeType, so each Character record (size, bearings, advance) and
 * the atlas read back by ReadAtlas can be compared with independently rendered glyphs. CellOf
 * turns texture coordinates back into cell positions, which the packing tests walk in code order.
 * GlyphCoverage is checked alone on hand-built bitmaps. TextPixelsTest draws into the back buffer
 * through a pixel-exact orthographic camera and compares every pixel with coverage built from the
 * reference glyphs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "GL-Core/GLErrorCheck.h"
#include "GLCoreTestSupport.h"
#include "GLTestFixture.h"
#include "Renderer/EmbeddedAssets.h"
#include "Renderer/TextRenderer.h"
#include "ThrowMessage.h"

using namespace quorbel;

namespace {

const char* const kBuiltInFont = "@embed/Font/Default";
// Must equal the renderer's atlas size: CellOf, ReadAtlas and every expected texture coordinate
// divide or index by it.
constexpr int kAtlas = 1024;
constexpr int kPixelSize = 32;
// The bar fonts have 64 units per em: at 64 pixels a unit is a pixel, and each
// bar glyph renders as its width in pixels by 1.
constexpr int kBarPixelSize = 64;

// The glyphs as FreeType renders them on its own, to compare the atlas and
// the drawn pixels against.
struct ReferenceGlyph {
    // Bitmap size in pixels; for a glyph with no outline, such as space, both are 0.
    std::uint32_t width = 0;
    std::uint32_t rows = 0;
    // Horizontal offset from the pen to the bitmap's left column, and height of its top row above
    // the baseline.
    std::int32_t left = 0;
    std::int32_t top = 0;
    // Horizontal advance in whole pixels.
    std::int32_t advance = 0;
    std::vector<unsigned char> pixels;  // rows x width, top row first

    // Rows are stored one after another without padding, so the index is row times width plus
    // column.
    unsigned char At(std::uint32_t row, std::uint32_t column) const { return pixels[row * width + column]; }
};

class ReferenceFont {
public:
    // EXPECT is used instead of ASSERT because ASSERT cannot appear in a constructor. A failure is
    // recorded and construction goes on. A width of 0 in FT_Set_Pixel_Sizes makes the width follow
    // the height.
    explicit ReferenceFont(int pixelSize)
    {
        const EmbeddedAsset& font = g_EmbeddedAssets[kDefaultFontAsset];
        EXPECT_EQ(FT_Init_FreeType(&m_Library), 0);
        EXPECT_EQ(FT_New_Memory_Face(m_Library, font.data, static_cast<FT_Long>(font.size), 0, &m_Face), 0);
        FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixelSize));
    }
    ~ReferenceFont()
    {
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Library);
    }
    // Copying is deleted because the destructor frees the face and library; a copy would free them
    // twice.
    ReferenceFont(const ReferenceFont&) = delete;
    ReferenceFont& operator=(const ReferenceFont&) = delete;

    // Each FT_Load_Char overwrites the face's single glyph slot, so the bitmap is copied out
    // before returning. The char is cast to unsigned so bytes above 127 do not become negative
    // codes.
    ReferenceGlyph Glyph(char c) const
    {
        EXPECT_EQ(FT_Load_Char(m_Face, static_cast<unsigned char>(c), FT_LOAD_RENDER), 0);
        const FT_GlyphSlot slot = m_Face->glyph;
        ReferenceGlyph glyph{slot->bitmap.width, slot->bitmap.rows, slot->bitmap_left, slot->bitmap_top,
                             static_cast<std::int32_t>(slot->advance.x >> 6), {}};
        for (std::uint32_t i = 0; i < glyph.rows; ++i)
            for (std::uint32_t j = 0; j < glyph.width; ++j)
                glyph.pixels.push_back(slot->bitmap.buffer[i * slot->bitmap.pitch + j]);
        return glyph;
    }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// Top-left texel of a glyph's cell, recovered from its texture coordinates.
struct Cell {
    int x;
    int y;
};

// Each bitmap starts one texel inside its cell, so u0 * 1024 is x + 1. Space's u0 of 1/1024 gives
// cell x 0. lround absorbs float error before the subtraction.
Cell CellOf(const Character& ch)
{
    return Cell{static_cast<int>(std::lround(ch.u0 * kAtlas)) - 1,
                static_cast<int>(std::lround(ch.vTop * kAtlas)) - 1};
}

// GL_RED with unsigned bytes gives one byte per texel, matching the vector's size. The atlas
// texture is left bound afterwards.
std::vector<unsigned char> ReadAtlas(const TextRenderer& renderer)
{
    std::vector<unsigned char> texels(static_cast<std::size_t>(kAtlas) * kAtlas);
    glBindTexture(GL_TEXTURE_2D, renderer.GetAtlasTexture());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

using TextRendererTest = test::GLContextTest;

// 95 is the count of codes 32 to 126. Control codes, DEL and bytes above 127 get no record. The
// DPI starts at 0 until SetDpiX is called.
TEST_F(TextRendererTest, RecordsExistForPrintableAsciiOnly)
{
    const TextRenderer renderer(kBuiltInFont, kPixelSize);
    const auto& characters = renderer.GetCharacters();
    EXPECT_EQ(characters.size(), 95u);
    for (int c = 32; c <= 126; ++c)
        EXPECT_EQ(characters.count(static_cast<char>(c)), 1u) << c;
    for (const char missing : {'\n', '\t', '\x1f', '\x7f', '\x80', '\xc3', '\xff'})
        EXPECT_EQ(characters.count(missing), 0u) << static_cast<int>(missing);
    EXPECT_EQ(renderer.GetPixelSize(), kPixelSize);
    EXPECT_EQ(renderer.GetDpiX(), 0.0f);
}

// Space's empty bitmap starts one texel into the cell at (0, 0), so all four coordinates equal
// 1/1024 and the glyph samples no area.
TEST_F(TextRendererTest, SpaceIsTheFirstCellAndHasAnEmptyBitmap)
{
    const TextRenderer renderer(kBuiltInFont, kPixelSize);
    const Character& space = renderer.GetCharacters().at(' ');
    const float oneTexel = 1.0f / 1024.0f;
    EXPECT_EQ(space.u0, oneTexel);
    EXPECT_EQ(space.u1, oneTexel);
    EXPECT_EQ(space.vTop, oneTexel);
    EXPECT_EQ(space.vBottom, oneTexel);
    EXPECT_EQ(space.width, 0u);
    EXPECT_EQ(space.rows, 0u);
    EXPECT_EQ(space.advance, ReferenceFont(kPixelSize).Glyph(' ').advance);
    EXPECT_GT(space.advance, 0);
    // Its cell is 2 texels wide: the next glyph's bitmap starts at column 3.
    EXPECT_EQ(renderer.GetCharacters().at('!').u0, 3.0f / 1024.0f);
}

// Walks the glyphs in code order: each cell follows the previous one in its
// row, or opens a new row at x 0 below the tallest cell of the last row.
TEST_F(TextRendererTest, CellsArePackedRowByRowInCodeOrder)
{
    const TextRenderer renderer(kBuiltInFont, kPixelSize);
    const auto& characters = renderer.GetCharacters();
    const Character& first = characters.at(' ');
    EXPECT_EQ(CellOf(first).x, 0);
    EXPECT_EQ(CellOf(first).y, 0);

    int rowY = 0;
    // A cell is its bitmap plus one texel of border on each side, hence the + 2 on height and
    // width.
    int rowHeight = static_cast<int>(first.rows) + 2;
    int penX = static_cast<int>(first.width) + 2;
    int rowsSeen = 1;
    for (int c = 33; c <= 126; ++c) {
        SCOPED_TRACE(std::string("glyph '") + static_cast<char>(c) + "'");
        const Character& ch = characters.at(static_cast<char>(c));
        const Cell cell = CellOf(ch);
        const int w = static_cast<int>(ch.width);
        const int h = static_cast<int>(ch.rows);
        // This mirrors the packing rule under test: a glyph stays in the row only while penX + w
        // is below 1024. With penX 1000 and w 24 the sum is 1024, so a new row opens.
        if (penX + w < kAtlas) {
            EXPECT_EQ(cell.x, penX);
            EXPECT_EQ(cell.y, rowY);
        } else {
            // The new row starts below the tallest cell seen so far in the last row, space
            // included. rowHeight is reset and then grown by this glyph through the max below.
            rowY += rowHeight;
            rowHeight = 0;
            ++rowsSeen;
            EXPECT_EQ(cell.x, 0);
            EXPECT_EQ(cell.y, rowY);
        }
        // u1 and vBottom point one texel past the bitmap's last column and row. For cell x 0 and
        // width 10, u1 is 11/1024.
        EXPECT_EQ(ch.u1, static_cast<float>(cell.x + w + 1) / 1024.0f);
        EXPECT_EQ(ch.vBottom, static_cast<float>(cell.y + h + 1) / 1024.0f);
        penX = cell.x + w + 2;
        rowHeight = std::max(rowHeight, h + 2);
    }
    // At 32 pixels the printable range needs more than one row.
    EXPECT_GE(rowsSeen, 2);
}

TEST_F(TextRendererTest, AtlasHoldsEachBitmapOneTexelInsideItsCell)
{
    const TextRenderer renderer(kBuiltInFont, kPixelSize);
    const std::vector<unsigned char> atlas = ReadAtlas(renderer);
    const ReferenceFont font(kPixelSize);
    auto texel = [&](int x, int y) { return atlas[static_cast<std::size_t>(y) * kAtlas + x]; };

    long expectedSum = 0;
    for (int c = 32; c <= 126; ++c) {
        SCOPED_TRACE(std::string("glyph '") + static_cast<char>(c) + "'");
        const Character& ch = renderer.GetCharacters().at(static_cast<char>(c));
        const ReferenceGlyph glyph = font.Glyph(static_cast<char>(c));
        // ASSERT, because the loops below index the atlas and the reference bitmap by these sizes.
        ASSERT_EQ(ch.width, glyph.width);
        ASSERT_EQ(ch.rows, glyph.rows);
        EXPECT_EQ(ch.bearingX, glyph.left);
        EXPECT_EQ(ch.bearingY, glyph.top);
        EXPECT_EQ(ch.advance, glyph.advance);

        const Cell cell = CellOf(ch);
        int mismatches = 0;
        for (std::uint32_t i = 0; i < glyph.rows; ++i) {
            for (std::uint32_t j = 0; j < glyph.width; ++j) {
                // Mismatches are counted instead of expected texel by texel, so a bad glyph adds
                // one failure rather than hundreds.
                mismatches += texel(cell.x + 1 + static_cast<int>(j), cell.y + 1 + static_cast<int>(i)) !=
                              glyph.At(i, j);
                expectedSum += glyph.At(i, j);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
    // Nothing was written outside the bitmaps: the cells' borders and the
    // unused part of the atlas stay 0.
    long atlasSum = 0;
    for (const unsigned char value : atlas)
        atlasSum += value;
    // With zero mismatches the bitmap areas sum to expectedSum. Since texels cannot be negative,
    // any other nonzero texel would make atlasSum larger.
    EXPECT_EQ(atlasSum, expectedSum);
    EXPECT_EQ(texel(0, 0), 0);
}

// Comparing a few fields of 'g' is enough: its cell position depends on every glyph packed before
// it, so a different face would move it.
TEST_F(TextRendererTest, EveryFontNameOpensTheSameFace)
{
    const TextRenderer reference(kBuiltInFont, kPixelSize);
    const Character& expected = reference.GetCharacters().at('g');
    for (const char* name : {"@embed/Font/Base", "@embed/Fonts/Default", "@embed/Fonts/Base",
                             QUORBEL_DEFAULT_FONT_FILE}) {
        SCOPED_TRACE(name);
        const TextRenderer renderer(name, kPixelSize);
        const Character& ch = renderer.GetCharacters().at('g');
        EXPECT_EQ(ch.u0, expected.u0);
        EXPECT_EQ(ch.vTop, expected.vTop);
        EXPECT_EQ(ch.width, expected.width);
        EXPECT_EQ(ch.rows, expected.rows);
        EXPECT_EQ(ch.bearingY, expected.bearingY);
    }
}

TEST_F(TextRendererTest, ConstructionFailsWithItsMessage)
{
    struct Case {
        std::string font;
        int pixelSize;
        std::string message;
    };
    const std::string badFace = "[Freetype Face] Could not initialize the freetype face";
    // A wrong-case embed name, a leading space and a shader file all fail at face creation. At 400
    // pixels the glyph set overflows the atlas, while the too-wide bar font fails when writing a
    // glyph, each with its own message.
    std::vector<Case> cases = {
        {"no/such/font.ttf", kPixelSize, badFace},
        {"@embed/font/default", kPixelSize, badFace},
        {" @embed/Font/Default", kPixelSize, badFace},
        {std::string(QUORBEL_SOURCE_DIR) + "/engine/res/shaders/Text.shader", kPixelSize, badFace},
        {kBuiltInFont, 400, "[TextRenderer] Font atlas is too small for the requested glyph set."},
        {QUORBEL_BAR_FONT_TOO_WIDE, kBarPixelSize, "[TextRenderer] Font atlas write would exceed allocated bounds."},
    };
    const test::TempDir dir;
    // Builds its unopenable variants around the real font file, so each case differs only in what
    // makes it unopenable.
    for (const test::UnopenablePath& path : test::UnopenablePaths(dir, QUORBEL_DEFAULT_FONT_FILE))
        cases.push_back({path.path, kPixelSize, badFace});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font + " at " + std::to_string(c.pixelSize));
        EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { TextRenderer renderer(c.font, c.pixelSize); }),
                  c.message);
    }
}

// 'A' (1,022 wide) does not fit after the empty cells of the characters before
// it and opens a row; 'B' (1,023 wide) opens the next and fills it to the
// atlas's last column.
TEST_F(TextRendererTest, WidestGlyphsStillPackUpToTheLastColumn)
{
    const TextRenderer renderer(QUORBEL_BAR_FONT_WIDEST, kBarPixelSize);
    const Character& a = renderer.GetCharacters().at('A');
    const Character& b = renderer.GetCharacters().at('B');
    ASSERT_EQ(a.width, 1022u);
    ASSERT_EQ(b.width, 1023u);
    ASSERT_EQ(a.rows, 1u);
    ASSERT_EQ(b.rows, 1u);
    EXPECT_EQ(CellOf(a).x, 0);
    // From ' ' to '@' there are 33 empty cells of width 2, leaving the pen at 66. Since 66 + 1022
    // is not below 1024, 'A' opens a row under row 0, whose height is 2.
    EXPECT_EQ(CellOf(a).y, 2);
    EXPECT_EQ(a.u1, 1023.0f / 1024.0f);
    EXPECT_EQ(CellOf(b).x, 0);
    // After 'A' the pen is at 1024, so 'B' opens the next row at 2 + 3 = 5. Its bitmap spans
    // columns 1 to 1023, making u1 exactly (0 + 1023 + 1) / 1024 = 1.
    EXPECT_EQ(CellOf(b).y, 5);
    EXPECT_EQ(b.u0, 1.0f / 1024.0f);
    EXPECT_EQ(b.u1, 1.0f);
    EXPECT_EQ(b.vTop, 6.0f / 1024.0f);
    EXPECT_EQ(b.vBottom, 7.0f / 1024.0f);

    const std::vector<unsigned char> atlas = ReadAtlas(renderer);
    auto texel = [&](int x, int y) { return atlas[static_cast<std::size_t>(y) * kAtlas + x]; };
    // 'A' fills row 3 from column 1 to 1022; column 1023 and column 0 of row 6 are borders.
    EXPECT_EQ(texel(1, 3), 255);
    EXPECT_EQ(texel(1022, 3), 255);
    EXPECT_EQ(texel(1023, 3), 0);
    EXPECT_EQ(texel(0, 6), 0);
    EXPECT_EQ(texel(1, 6), 255);
    EXPECT_EQ(texel(1023, 6), 255);
    long sum = 0;
    for (const unsigned char value : atlas)
        sum += value;
    // Only the two bars' texels are set, each to 255.
    EXPECT_EQ(sum, 255L * (1022 + 1023));
}

TEST_F(TextRendererTest, GLObjectsAreDeletedOnlyWhileTheContextIsAlive)
{
    for (const bool alive : {true, false}) {
        SCOPED_TRACE(alive ? "alive" : "gone");
        GLuint texture = 0;
        {
            const TextRenderer renderer(kBuiltInFont, kPixelSize);
            texture = renderer.GetAtlasTexture();
            ASSERT_EQ(glIsTexture(texture), GL_TRUE);
            // The flag is cleared before the renderer leaves scope, so its destructor sees no
            // context. It is restored before any GL query.
            g_GLContextAlive = alive;
        }
        g_GLContextAlive = true;
        EXPECT_EQ(glIsTexture(texture) == GL_TRUE, !alive);
        // Deletes in both cases; in the alive case the name is already unused, and GL ignores
        // unused names.
        glDeleteTextures(1, &texture);
    }
}

// Packed bitmaps are expanded to full coverage; 8-bit ones are read as is.
TEST(GlyphCoverageTest, ExpandsPackedBitmaps)
{
    struct Case {
        const char* name;
        unsigned char pixelMode;
        int pitch;
        std::vector<unsigned char> buffer;
        std::uint32_t width;
        std::vector<std::vector<int>> expected;  // per row
    };
    // Mono reads bits most significant first, one bit per pixel, so 0b10110000 gives 255, 0, 255,
    // 255 for the first four pixels. Gray2 levels scale by 85 and gray4 by 17, so the top level is
    // 255. Each row starts pitch bytes after the last; the padding 7s in the gray case are never
    // read.
    const std::vector<Case> cases = {
        {"mono", FT_PIXEL_MODE_MONO, 2, {0b10110000, 0b01000000, 0b00000001, 0b11000000}, 10,
         {{255, 0, 255, 255, 0, 0, 0, 0, 0, 255}, {0, 0, 0, 0, 0, 0, 0, 255, 255, 255}}},
        {"gray2", FT_PIXEL_MODE_GRAY2, 1, {0b11100100}, 4, {{255, 170, 85, 0}}},
        {"gray4", FT_PIXEL_MODE_GRAY4, 2, {0xF0, 0x50, 0x1E, 0x00}, 3, {{255, 0, 85}, {17, 238, 0}}},
        {"gray", FT_PIXEL_MODE_GRAY, 4, {10, 200, 7, 7, 30, 40, 7, 7}, 2, {{10, 200}, {30, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied because FT_Bitmap's buffer must point at writable bytes.
        std::vector<unsigned char> buffer = c.buffer;
        FT_Bitmap bitmap{};
        bitmap.rows = static_cast<unsigned int>(c.expected.size());
        bitmap.width = c.width;
        bitmap.pitch = c.pitch;
        bitmap.buffer = buffer.data();
        bitmap.pixel_mode = c.pixelMode;
        for (std::uint32_t row = 0; row < bitmap.rows; ++row)
            for (std::uint32_t column = 0; column < c.width; ++column)
                EXPECT_EQ(GlyphCoverage(bitmap, row, column), c.expected[row][column])
                    << "row " << row << " column " << column;
    }
}

// An orthographic camera with one world unit per pixel, origin bottom left.
class TextPixelsTest : public test::GLContextTest {
protected:
    // Matches the fixture's window, so the viewport covers the whole back buffer.
    static constexpr int kSize = kWindowSize;
    static constexpr int kOriginX = 5;
    static constexpr int kBaseline = 20;

    void SetUp() override
    {
        GLContextTest::SetUp();
        // A skipped fixture has no usable GL, so no GL state is set.
        if (IsSkipped())
            return;
        glViewport(0, 0, kSize, kSize);
        glEnable(GL_BLEND);
        // Over a buffer cleared to 0, this blend leaves each channel at colour times alpha, which
        // the expected values below rely on.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBlendEquation(GL_FUNC_ADD);
        // One world unit per pixel, with y growing upwards like glReadPixels rows.
        m_Camera.projection = glm::ortho(0.0f, static_cast<float>(kSize), 0.0f, static_cast<float>(kSize), -1.0f, 1.0f);
    }

    // Coverage per pixel (row 0 at the bottom) of the glyphs placed with
    // their rasterised size along the baseline.
    static std::vector<int> ExpectedCoverage(const std::string& text)
    {
        const ReferenceFont font(kPixelSize);
        std::vector<int> coverage(kSize * kSize, 0);
        int pen = kOriginX;
        for (const char c : text) {
            const ReferenceGlyph glyph = font.Glyph(c);
            for (std::uint32_t i = 0; i < glyph.rows; ++i) {
                for (std::uint32_t j = 0; j < glyph.width; ++j) {
                    const int x = pen + glyph.left + static_cast<int>(j);
                    // top counts rows above the baseline, so bitmap row 0 lands on pixel row
                    // kBaseline + top - 1. With top 23 that is row 42.
                    const int y = kBaseline + glyph.top - 1 - static_cast<int>(i);
                    EXPECT_TRUE(x >= 0 && x < kSize && y >= 0 && y < kSize) << "glyph leaves the window";
                    int& target = coverage[y * kSize + x];
                    // Glyphs must not overlap, so each pixel takes exactly one glyph's value and
                    // plain assignment is enough.
                    EXPECT_EQ(target, 0) << "glyphs overlap; pick another text";
                    target = glyph.At(i, j);
                }
            }
            pen += glyph.advance;
        }
        return coverage;
    }

    static std::vector<unsigned char> ReadFrame()
    {
        std::vector<unsigned char> rgba(kSize * kSize * 4);
        // Reads the back buffer, where drawing went, without swapping; row 0 is the bottom, as in
        // ExpectedCoverage.
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    Camera m_Camera;
};

TEST_F(TextPixelsTest, LabelCoversTheGlyphBitmapsInItsColour)
{
    struct Case {
        const char* name;
        float size;
        float dpi;
        types::Vec4 color;
        bool visible;
    };
    // 24 points at 96 dpi and 12 points at 192 dpi both come to 32 pixels (24 * 96 / 72), which is
    // kPixelSize. So glyphs are drawn at their rasterised size and match the reference coverage
    // exactly. A DPI of 0 scales them to nothing.
    const std::vector<Case> cases = {
        {"white at 24 points, 96 dpi", 24.0f, 96.0f, {1.0f, 1.0f, 1.0f, 1.0f}, true},
        {"red at 12 points, 192 dpi", 12.0f, 192.0f, {1.0f, 0.0f, 0.0f, 1.0f}, true},
        {"half transparent blue-green", 24.0f, 96.0f, {0.2f, 0.6f, 1.0f, 0.5f}, true},
        {"no dpi set collapses every glyph", 24.0f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false},
    };
    const std::string text = "Hg";
    const std::vector<int> glyphs = ExpectedCoverage(text);
    const std::vector<int> nothing(glyphs.size(), 0);

    TextRenderer renderer(kBuiltInFont, kPixelSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.SetDpiX(c.dpi);
        // The y size is never used; only x picks the glyph size.
        const TextData label{text, types::Vec2{kOriginX, kBaseline}, types::Vec2{c.size, 500.0f}, c.color};
        renderer.Render({label}, m_Camera);

        const std::vector<int>& coverage = c.visible ? glyphs : nothing;
        const std::vector<unsigned char> frame = ReadFrame();
        const float channels[3] = {c.color.r, c.color.g, c.color.b};
        int wrong = 0;
        int covered = 0;
        for (int p = 0; p < kSize * kSize; ++p) {
            covered += coverage[p] > 0;
            // Expected value is colour times alpha times coverage. For the half-transparent case
            // at full coverage, blue is 1.0 * 0.5 * 255 = 127.5.
            const float alpha = c.color.a * static_cast<float>(coverage[p]) / 255.0f;
            for (int k = 0; k < 3; ++k) {
                const float expected = channels[k] * alpha * 255.0f;
                // The 2.5 margin absorbs rounding in blending. Only the first five wrong channels
                // are reported, while wrong still counts all of them.
                if (std::abs(static_cast<float>(frame[p * 4 + k]) - expected) > 2.5f && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << p % kSize << ", " << p / kSize << ") channel " << k
                                  << ": " << static_cast<int>(frame[p * 4 + k]) << " instead of " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
        // More than 100 covered pixels guards against a reference that is almost empty and would
        // pass trivially.
        EXPECT_TRUE(c.visible ? covered > 100 : covered == 0);
    }
}

TEST_F(TextPixelsTest, BytesWithoutGlyphsAreSkippedWithoutMovingThePen)
{
    TextRenderer renderer(kBuiltInFont, kPixelSize);
    renderer.SetDpiX(96.0f);
    const std::vector<int> coverage = ExpectedCoverage("Hg");

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Every byte with no Character record is skipped without advancing the pen, so the output must
    // equal plain "Hg".
    renderer.RenderText("\nH\t\xc3\xa9g\x7f", kOriginX, kBaseline, 1.0f, types::Vec4{1, 1, 1, 1}, m_Camera);
    const std::vector<unsigned char> frame = ReadFrame();
    int wrong = 0;
    for (int p = 0; p < kSize * kSize; ++p)
        wrong += std::abs(frame[p * 4] - coverage[p]) > 2;
    EXPECT_EQ(wrong, 0);
}

} // namespace
