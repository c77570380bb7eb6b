/*
 * Tests MaterialManager, which stores a MaterialDesc under a handle the caller picks and, on
 * Build, compiles its shader and loads its texture. Shaders and textures get their own handles
 * counted from 1, and a path that is already known is given its existing handle again. Texture
 * handle 0 is the placeholder, which exists from construction but has no GL texture until
 * LoadDefaultTexture or Reset. The lookup tests build nothing, so they run without GL. The rest
 * use GLContextTest, because Build needs a live context.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "Renderer/MaterialManager.h"
#include "ThrowMessage.h"

using namespace quorbel;
using quorbel::test::GLContextTest;

namespace {

const char* const kBasic = "@embed/Shaders/Basic";
const char* const kTextureShader = "@embed/Shaders/Texture";
const char* const kDefaultTexture = "@embed/Textures/Default";
const char* const kPlaceholder = "@embed/Textures/No";
const char* const kMissingShader = "no/such/file.shader";
// GetDesc and Build throw this fixed text; Get, GetShader and GetTexture add the handle number
// instead.
const char* const kInvalidMaterial = "[Material Manager] Invalid MaterialHandle provided.";

// hasTexture is false and the slot is 0; a texture path may still be given, to show that Build
// ignores it.
MaterialDesc Untextured(const std::string& shader, const std::string& texture = "")
{
    return MaterialDesc{shader, false, texture, 0};
}

// The slot defaults to 1, so a textured material never silently shares slot 0 with untextured ones
// in these tests.
MaterialDesc Textured(const std::string& shader, const std::string& texture, int slot = 1)
{
    return MaterialDesc{shader, true, texture, slot};
}

// Handle lookups that a test expects to fail, with the lookup's own message.
void ExpectMissing(const std::function<void()>& lookup, const char* kind, std::uint32_t handle)
{
    // Builds the expected text from the kind and the handle, e.g. "Invalid ShaderHandle provided
    // (3).". std::to_string on the uint32_t prints the number as unsigned.
    EXPECT_EQ(ThrowMessage<std::runtime_error>(lookup),
              std::string("[Material Manager] Invalid ") + kind + " provided (" +
                  std::to_string(handle) + ").");
}

// Handle lookups that need no GL: nothing is built or loaded.
TEST(MaterialManagerLookup, MissingHandlesReportTheirKindAndUnsignedNumber)
{
    // With no context, each lookup below must throw before it touches GL.
    MaterialManager manager;
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // 0xFFFFFFFF must print as 4294967295, not -1, in every message that carries a number.
    const std::vector<Case> cases = {
        {[&] { manager.Get(7); }, "[Material Manager] Invalid MaterialHandle provided (7)."},
        {[&] { manager.Get(0xFFFFFFFFu); },
         "[Material Manager] Invalid MaterialHandle provided (4294967295)."},
        {[&] { manager.GetShader(1); }, "[Material Manager] Invalid ShaderHandle provided (1)."},
        {[&] { manager.GetTexture(0xFFFFFFFFu); },
         "[Material Manager] Invalid TextureHandle provided (4294967295)."},
        {[&] { manager.GetDesc(7); }, kInvalidMaterial},
        {[&] { manager.Build(7); }, kInvalidMaterial},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThrowMessage<std::runtime_error>(c.call), c.message);
}

TEST(MaterialManagerLookup, PlaceholderExistsBeforeItIsLoaded)
{
    MaterialManager manager;
    // The placeholder slot exists on a new manager, but its renderer ID of 0 means nothing has
    // been uploaded yet.
    EXPECT_EQ(manager.GetTexture(0)->GetRendererID(), 0u);
}

TEST(MaterialManagerLookup, RegisterStoresACopyAndReturnsTheHandle)
{
    MaterialManager manager;
    MaterialDesc desc = Textured(kTextureShader, kDefaultTexture, 3);
    // Register returns the handle it was given, stores a copy of the description, and builds
    // nothing, so Get(9) below still throws.
    EXPECT_EQ(manager.Register(desc, 9), 9u);
    desc.texturePath = "changed";
    EXPECT_EQ(manager.GetDesc(9)->texturePath, kDefaultTexture);
    EXPECT_EQ(manager.GetDesc(9)->textureSlot, 3);
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { manager.Get(9); }),
              "[Material Manager] Invalid MaterialHandle provided (9).");
}

class MaterialManagerTest : public GLContextTest {
protected:
    // Each helper pairs a getter with the kind name that its message uses.
    void ExpectNoMaterial(MaterialHandle handle)
    {
        ExpectMissing([&] { m_Manager.Get(handle); }, "MaterialHandle", handle);
    }
    void ExpectNoShader(ShaderHandle handle)
    {
        ExpectMissing([&] { m_Manager.GetShader(handle); }, "ShaderHandle", handle);
    }
    void ExpectNoTexture(TextureHandle handle)
    {
        ExpectMissing([&] { m_Manager.GetTexture(handle); }, "TextureHandle", handle);
    }

    // Returns the built Material by value, so later rebuilds do not change what the caller holds.
    Material BuildAs(MaterialHandle handle, const MaterialDesc& desc)
    {
        m_Manager.Build(m_Manager.Register(desc, handle));
        return m_Manager.Get(handle);
    }

    MaterialManager m_Manager;
};

TEST_F(MaterialManagerTest, IssuesHandlesFromOneAndSharesThemByName)
{
    struct Case {
        MaterialDesc desc;
        ShaderHandle shader;
        TextureHandle texture;
    };
    // Traced row by row. The Texture shader gets shader 1 and Default gets texture 1. Basic is new
    // and gets shader 2, and an untextured row gets texture 0 whatever its path. Basic and Default
    // are reused, giving 2 and 1. An empty path becomes the placeholder name, which is loaded as
    // new texture 2, not 0. The placeholder named outright reuses 2. The last row is untextured,
    // so its texture is 0.
    const std::vector<Case> cases = {
        {Textured(kTextureShader, kDefaultTexture), 1, 1},
        {Untextured(kBasic, "ignored/when/untextured.png"), 2, 0},
        {Textured(kBasic, kDefaultTexture), 2, 1},
        {Textured(kTextureShader, ""), 1, 2},
        {Textured(kTextureShader, kPlaceholder), 1, 2},
        {Untextured(kTextureShader, kDefaultTexture), 1, 0},
    };
    // Material handles start at 100 so they cannot be confused with the small shader and texture
    // numbers.
    MaterialHandle handle = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(handle);
        const Material material = BuildAs(handle++, c.desc);
        EXPECT_EQ(material.shader, c.shader);
        EXPECT_EQ(material.texture, c.texture);
    }
    // Nothing beyond the two names of each kind was compiled or loaded.
    ExpectNoShader(3);
    ExpectNoTexture(3);
    EXPECT_EQ(m_Manager.GetShader(1)->GetFilePath(), kTextureShader);
    // Texture 1 is the real Default image, 500 pixels wide.
    EXPECT_EQ(m_Manager.GetTexture(1)->GetWidth(), 500);
}

TEST_F(MaterialManagerTest, EmptyTexturePathBecomesThePlaceholderName)
{
    BuildAs(1, Textured(kTextureShader, ""));
    // Build writes the placeholder name back into the stored description.
    EXPECT_EQ(m_Manager.GetDesc(1)->texturePath, kPlaceholder);
    // An untextured material keeps its empty name.
    BuildAs(2, Untextured(kTextureShader, ""));
    EXPECT_EQ(m_Manager.GetDesc(2)->texturePath, "");
}

TEST_F(MaterialManagerTest, RebuildWithNewTextureKeepsTheOldOneLoaded)
{
    const Material before = BuildAs(1, Textured(kTextureShader, kDefaultTexture));
    // GetDesc returns a mutable pointer, so the description can be edited in place and then
    // applied by Build.
    m_Manager.GetDesc(1)->texturePath = kPlaceholder;
    m_Manager.GetDesc(1)->textureSlot = 4;
    m_Manager.Build(1);

    const Material after = m_Manager.Get(1);
    EXPECT_EQ(after.shader, before.shader);
    // The new path loads as texture 2. The old texture 1 keeps its GL object, because rebuilding
    // does not unload it.
    EXPECT_EQ(after.texture, 2u);
    EXPECT_NE(m_Manager.GetTexture(before.texture)->GetRendererID(), 0u);
    EXPECT_EQ(m_Manager.GetDesc(1)->textureSlot, 4);
}

TEST_F(MaterialManagerTest, FailedShaderBuildUsesUpItsHandle)
{
    // Material 5 is built first with Basic, which takes shader 1. Handle 5 is then re-registered
    // with a shader file that does not exist.
    const Material built = BuildAs(5, Untextured(kBasic));
    m_Manager.Register(Textured(kMissingShader, kDefaultTexture), 5);
    m_Manager.Register(Untextured(kMissingShader), 6);

    const std::string cannotOpen =
        std::string("[OpenGL Shader Processing] Could not open shader file: ") + kMissingShader;
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { m_Manager.Build(5); }), cannotOpen);
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { m_Manager.Build(6); }), cannotOpen);

    // The earlier material stands, the new one does not exist, no texture was loaded.
    EXPECT_EQ(m_Manager.Get(5).shader, built.shader);
    ExpectNoMaterial(6);
    // Neither failed build loaded Default, so the failing shader stops Build before any texture is
    // loaded, and no failed shader is kept.
    ExpectNoTexture(1);
    ExpectNoShader(2);

    // Handles 2 and 3 went to the two failures.
    EXPECT_EQ(BuildAs(7, Untextured(kTextureShader)).shader, 4u);
}

TEST_F(MaterialManagerTest, LoadDefaultTextureFillsThePlaceholder)
{
    // Fills handle 0 in place with a real 500 x 500 texture.
    m_Manager.LoadDefaultTexture();
    const Texture* placeholder = m_Manager.GetTexture(0);
    EXPECT_NE(placeholder->GetRendererID(), 0u);
    EXPECT_EQ(placeholder->GetWidth(), 500);
    EXPECT_EQ(placeholder->GetHeight(), 500);
}

TEST_F(MaterialManagerTest, ResetForgetsEverythingAndStartsHandlesAgain)
{
    BuildAs(1, Textured(kTextureShader, kDefaultTexture));
    BuildAs(2, Untextured(kBasic));
    // Reset drops every material, description, shader and texture, and reloads the placeholder at
    // handle 0.
    m_Manager.Reset();

    EXPECT_NE(m_Manager.GetTexture(0)->GetRendererID(), 0u);
    EXPECT_EQ(m_Manager.GetTexture(0)->GetWidth(), 500);
    ExpectNoShader(1);
    ExpectNoTexture(1);
    ExpectNoMaterial(1);
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { m_Manager.GetDesc(2); }), kInvalidMaterial);

    const Material rebuilt = BuildAs(3, Textured(kBasic, kPlaceholder));
    // Numbering restarts at 1. The placeholder named as a path is loaded as texture 1, not found
    // as handle 0.
    EXPECT_EQ(rebuilt.shader, 1u);
    EXPECT_EQ(rebuilt.texture, 1u);
    EXPECT_EQ(m_Manager.GetShader(1)->GetFilePath(), kBasic);
}

} // namespace
