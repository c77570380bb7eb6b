/*
 * Tests Texture: loading embedded placeholder names or image files into an RGBA8 GL texture whose
 * first row is the image's bottom. Sources that cannot be decoded leave an existing but zero-sized
 * texture and print nothing. Load and Bind are checked against the active texture unit, and
 * destruction deletes the texture only while a context is alive. ReadTexture reads level 0 back,
 * so checks rest on GL's contents rather than the class's getters.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GL-Core/Texture.h"
#include "GLCoreTestSupport.h"
#include "GLTestFixture.h"
#include "ThrowMessage.h"

namespace quorbel::test {
namespace {

struct TextureImage {
    GLint width = 0;
    GLint height = 0;
    // Row 0 is the first row GL stores, so At(x, 0) is the image's bottom row after upload.
    std::vector<Pixel> pixels; // rows from t = 0 upwards

    const Pixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Reads level 0 of a GL texture back as RGBA8.
TextureImage ReadTexture(GLuint name)
{
    TextureImage image;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.height);
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    // A zero-sized texture is not read at all.
    if (!image.pixels.empty()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    }
    // Leaves 0 bound on whatever unit is active, which the binding tests account for.
    glBindTexture(GL_TEXTURE_2D, 0);
    return image;
}

TEST(TextureContextTest, LoadWithoutContextThrowsBeforeTouchingGL)
{
    // Load must check for a context before creating anything, so the texture keeps ID 0.
    ContextGoneScope contextGone;
    Texture texture;
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { texture.Load("@embed/Textures/Default"); }),
              "[Texture] No OpenGL context: call Application.init() first");
    EXPECT_EQ(texture.GetRendererID(), 0u);
}

using TextureTest = GLContextTest;

// The placeholder's colours as read back.
const Pixel kMagenta = {253, 0, 253, 255};
const Pixel kBlack = {0, 0, 0, 255};

TEST_F(TextureTest, BothPlaceholderNamesGiveTheUprightCheckerboard)
{
    Texture byDefault;
    Texture byNo;
    const std::string output = CapturedStderr([&] {
        byDefault.Load("@embed/Textures/Default");
        byNo.Load("@embed/Textures/No");
    });
    EXPECT_EQ(output, "");
    EXPECT_EQ(byDefault.GetWidth(), 500);
    EXPECT_EQ(byDefault.GetHeight(), 500);

    const TextureImage image = ReadTexture(byDefault.GetRendererID());
    ASSERT_EQ(image.width, 500);
    ASSERT_EQ(image.height, 500);
    // Away from the seam; t = 0 is the picture's bottom, whose left square is black.
    EXPECT_EQ(image.At(100, 100), kBlack);
    EXPECT_EQ(image.At(400, 100), kMagenta);
    EXPECT_EQ(image.At(100, 400), kMagenta);
    EXPECT_EQ(image.At(400, 400), kBlack);
    EXPECT_EQ(image.At(0, 499), kMagenta);
    EXPECT_TRUE(image.pixels == ReadTexture(byNo.GetRendererID()).pixels);
}

struct ImageFileCase {
    const char* name;
    std::string bytes;
    std::vector<Pixel> expected; // bottom row first
};

TEST_F(TextureTest, RgbAndGreyFilesBecomeOpaqueRgbaWithBottomRowFirst)
{
    using namespace std::string_literals;
    // 3 x 2 images, top row first as stored in the file.
    const ImageFileCase cases[] = {
        {"rgb.ppm", "P6\n3 2\n255\n"s + "\x0a\x14\x1e\x28\x32\x3c\x46\x50\x5a" + "\x64\x6e\x78\x82\x8c\x96\xa0\xaa\xb4",
         {{100, 110, 120, 255}, {130, 140, 150, 255}, {160, 170, 180, 255},
          {10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}}},
        {"grey.pgm", "P5\n3 2\n255\n"s + "\x00\x80\xff"s + "\x01\x02\x03",
         {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255},
          {0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
    };
    TempDir dir;
    for (const ImageFileCase& c : cases) {
        Texture texture;
        texture.Load(dir.Write(c.name, c.bytes));

        const TextureImage image = ReadTexture(texture.GetRendererID());
        EXPECT_EQ(image.width, 3) << c.name;
        EXPECT_EQ(image.height, 2) << c.name;
        EXPECT_EQ(image.pixels, c.expected) << c.name;
    }
}

TEST_F(TextureTest, UndecodableSourcesLeaveTheTextureEmptyAndSilent)
{
    TempDir dir;
    // Names that only resemble placeholders, a non-texture embed name, a missing file and
    // undecodable bytes all take the same silent path. A GL texture is still created but never
    // given any pixels.
    const std::string paths[] = {
        "@embed/textures/Default", "@embed/Textures/default", "@embed/Textures/Defaul", "@embed/Textures/Defaultt",
        "@embed/Textures/No ", " @embed/Textures/No", "@embed/Textures/", "@embed/Shaders/Basic",
        "no/such/image.png", dir.Write("garbage.png", "this is not an image"),
    };
    for (const std::string& path : paths) {
        Texture texture;
        const std::string output = CapturedStderr([&] { texture.Load(path); });

        EXPECT_EQ(output, "") << path;
        EXPECT_NE(texture.GetRendererID(), 0u) << path;
        EXPECT_EQ(texture.GetWidth(), 0) << path;
        const TextureImage image = ReadTexture(texture.GetRendererID());
        EXPECT_EQ(image.width, 0) << path;
        EXPECT_EQ(image.height, 0) << path;
    }
}

TEST_F(TextureTest, NamesThatAreNotRegularFilesLeaveTheTextureEmpty)
{
    using namespace std::string_literals;
    TempDir dir;
    const std::string goodFile = dir.Write("good.pgm", "P5\n3 2\n255\n"s + "\x00\x80\xff\x01\x02\x03"s);
    // The bad paths are built around a real, decodable file, so only what makes each path
    // unopenable differs.
    for (const UnopenablePath& c : UnopenablePaths(dir, goodFile)) {
        SCOPED_TRACE(c.kind);
        Texture texture;
        const std::string output = CapturedStderr([&] { texture.Load(c.path); });

        EXPECT_EQ(output, "");
        EXPECT_NE(texture.GetRendererID(), 0u);
        EXPECT_EQ(texture.GetWidth(), 0);
        EXPECT_EQ(ReadTexture(texture.GetRendererID()).width, 0);
    }
}

GLint Integer(GLenum parameter)
{
    // Starts at -1, so a query that writes nothing cannot pass for 0.
    GLint value = -1;
    glGetIntegerv(parameter, &value);
    return value;
}

TEST_F(TextureTest, LoadKeepsTheActiveUnitAndLeavesNothingBoundThere)
{
    Texture other;
    other.Load("@embed/Textures/No");
    other.Bind(2);

    Texture texture;
    texture.Load("@embed/Textures/No");

    // Load leaves unit 2 active and clears the binding that other had there, so callers must Bind
    // again after loading.
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(TextureTest, BindActivatesTheSlotAndBindsThere)
{
    Texture texture;
    texture.Load("@embed/Textures/No");
    glActiveTexture(GL_TEXTURE0);

    texture.Bind(1);

    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_2D)), texture.GetRendererID());
    // Unit 0 has no binding, showing Bind touched only the slot it was given.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(TextureTest, ReloadReplacesTheEarlierGLTexture)
{
    TempDir dir;
    Texture texture;
    texture.Load("@embed/Textures/No");
    const GLuint first = texture.GetRendererID();

    texture.Load(dir.Write("one.pgm", "P5\n1 1\n255\n\x07"));

    const GLuint second = texture.GetRendererID();
    // Load may reuse the earlier name or delete it and make a new one. Either is accepted, but an
    // earlier name that still exists as a texture is not.
    EXPECT_TRUE(second == first || glIsTexture(first) == GL_FALSE) << "earlier texture leaked";
    const TextureImage image = ReadTexture(second);
    // A 1 x 1 grey file becomes one opaque pixel with the grey value in all three channels.
    EXPECT_EQ(image.pixels, (std::vector<Pixel>{{7, 7, 7, 255}}));
}

TEST_F(TextureTest, DestructionDeletesTheTexture)
{
    auto texture = std::make_unique<Texture>();
    texture->Load("@embed/Textures/No");
    const GLuint name = texture->GetRendererID();
    texture->Bind(0);

    EXPECT_EQ(CapturedStderr([&] { texture.reset(); }), "");
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    // Deleting a texture bound on the active unit resets that binding to 0, which this reads back.
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(TextureTest, NothingIsDeletedOnceTheContextIsGone)
{
    auto texture = std::make_unique<Texture>();
    texture->Load("@embed/Textures/No");
    const GLuint name = texture->GetRendererID();
    {
        ContextGoneScope contextGone;
        // With the context reported gone, the destructor leaves the texture alone. The test
        // deletes it itself afterwards.
        texture.reset();
    }
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    glDeleteTextures(1, &name);
}

} // namespace
} // namespace quorbel::test
