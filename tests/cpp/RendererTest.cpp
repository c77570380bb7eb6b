/*
 * Tests Renderer. Each frame it builds one CPU vertex list from every sprite's mesh, transformed
 * by GetModelMatrix and coloured by the sprite's colour. It offsets each mesh's indices by the
 * vertex count before it, and issues one glDrawElements per non-empty batch. DrawCallCounter hooks
 * glad's draw entry point to count indices per call, and pixel tests read the framebuffer back.
 * RendererTest wires its own managers and maps to a Renderer. SceneRendererTest draws batches kept
 * by a scene and checks that they match copies drawn by lookup, bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "Core/MapAt.h"
#include "GLTestFixture.h"
#include "Renderer/Renderer.h"
#include "SceneFixture.h"
#include "ThrowMessage.h"

using namespace quorbel;
using quorbel::test::GLContextTest;
using quorbel::test::Pixel;

namespace {

const char* const kBasic = "@embed/Shaders/Basic";
const char* const kTextureShader = "@embed/Shaders/Texture";
const char* const kDefaultTexture = "@embed/Textures/Default";
const std::vector<std::uint32_t> kQuadIndices = {0, 1, 2, 2, 3, 0};

// Swaps glad's glDrawElements for one that records each call's index count,
// and puts the real entry point back when it goes out of scope.
class DrawCallCounter {
public:
    // Saves the real entry point and installs Record. s_Active names the one counter that Record
    // reports to, so counters must not overlap in time.
    DrawCallCounter() : m_Real(glad_glDrawElements)
    {
        s_Active = this;
        glad_glDrawElements = &Record;
    }
    ~DrawCallCounter()
    {
        glad_glDrawElements = m_Real;
        s_Active = nullptr;
    }
    DrawCallCounter(const DrawCallCounter&) = delete;
    DrawCallCounter& operator=(const DrawCallCounter&) = delete;

    const std::vector<GLsizei>& IndexCounts() const { return m_IndexCounts; }

private:
    // Must match glad's pointer type and calling convention; it records the count, then forwards,
    // so drawing still happens.
    static void GLAD_API_PTR Record(GLenum mode, GLsizei count, GLenum type, const void* indices)
    {
        s_Active->m_IndexCounts.push_back(count);
        s_Active->m_Real(mode, count, type, indices);
    }

    static inline DrawCallCounter* s_Active = nullptr;
    PFNGLDRAWELEMENTSPROC m_Real;
    std::vector<GLsizei> m_IndexCounts;
};

// The defaults describe an untextured Basic quad with half-size 1, drawn white.
struct SpriteSetup {
    std::string shader = kBasic;
    bool textured = false;
    int textureSlot = 0;
    types::Vec2 halfSize{1, 1};
    Transform transform;
    types::Vec4 color{1, 1, 1, 1};
    GeometryType geometry = GeometryType::Quad;
    std::vector<std::uint32_t> indices = kQuadIndices;
};

// One window pixel per world unit, origin at the window's centre, y up.
class RendererTest : public GLContextTest {
protected:
    // The ortho projection below maps -kHalf..kHalf onto the window, giving one pixel per world
    // unit.
    static constexpr float kHalf = kWindowSize / 2.0f;

    void SetUp() override
    {
        GLContextTest::SetUp();
        // Skipped when no GL context is available; nothing below may run then.
        if (IsSkipped())
            return;
        // Loads the placeholder so texture handle 0 is a real texture.
        m_Materials.LoadDefaultTexture();
        m_Renderer = std::make_unique<Renderer>(&m_Meshes, &m_Materials);
        m_Camera.projection = glm::ortho(-kHalf, kHalf, -kHalf, kHalf, -1.0f, 1.0f);
        glViewport(0, 0, kWindowSize, kWindowSize);
        // Blending lets the half-transparent quad in the pixel test mix with the black clear
        // colour.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 0);
        m_Renderer->Clear();
    }

    RenderEntry AddSprite(std::int32_t id, const SpriteSetup& sprite)
    {
        // The id serves as both the mesh and the material handle; the returned entry carries the
        // id and both handles.
        const auto handle = static_cast<std::uint32_t>(id);
        MeshDesc mesh{sprite.halfSize, {{0, 2}, {0, 2}, {0, 4}}, sprite.indices, sprite.geometry};
        m_Meshes.Build(m_Meshes.Register(mesh, handle));
        // Textured sprites always use the Default image; untextured ones get an empty path.
        MaterialDesc material{sprite.shader, sprite.textured, sprite.textured ? kDefaultTexture : "",
                              sprite.textureSlot};
        m_Materials.Build(m_Materials.Register(material, handle));
        m_Transforms[id] = sprite.transform;
        m_Colors[id] = sprite.color;
        return RenderEntry{id, handle, handle, 0};
    }

    Batch MakeBatch(std::vector<RenderEntry> entries)
    {
        // Shader and texture come from the first entry's material, so the list must not be empty.
        const Material& material = m_Materials.Get(entries.front().material);
        return Batch{{0, material.shader, material.texture}, std::move(entries)};
    }

    void Draw(const std::vector<Batch>& batches)
    {
        m_Renderer->Draw(batches, m_Transforms, m_Colors, m_Camera);
    }

    GLuint ProgramOf(std::int32_t id)
    {
        // The GL program that the sprite's material uses, for comparison with GL_CURRENT_PROGRAM.
        return m_Materials.GetShader(m_Materials.Get(static_cast<std::uint32_t>(id)).shader)
            ->GetRendererID();
    }

    static Pixel PixelAtWorld(float x, float y)
    {
        // World to window: add kHalf and truncate, so world (0,0) is the centre pixel.
        return ReadPixel(static_cast<int>(kHalf + x), static_cast<int>(kHalf + y));
    }

    MeshManager m_Meshes;
    MaterialManager m_Materials;
    TransformMap m_Transforms;
    ColorMap m_Colors;
    Camera m_Camera;
    // Members are destroyed in reverse order, so the renderer goes before the managers it points
    // to.
    std::unique_ptr<Renderer> m_Renderer;  // last: released before the managers
};

void ExpectPixelNear(const Pixel& actual, const Pixel& expected, int tolerance = 2)
{
    // Only red, green and blue are compared, each within the tolerance; alpha is ignored.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(actual[i] - expected[i]), tolerance)
            << "channel " << i << ": got " << int(actual[i]) << ", want " << int(expected[i]);
}

TEST(ModelMatrix, ScalesThenRotatesThenTranslates)
{
    Transform transform{{10, 20}, 90, {2, 1}};
    // Corner (-1,-1) scaled by (2,1) is (-2,-1). Rotated 90 degrees counter-clockwise it is
    // (1,-2), and moved by (10,20) it is (11,18).
    const glm::vec4 corner = GetModelMatrix(transform) * glm::vec4(-1, -1, 0, 1);
    EXPECT_NEAR(corner.x, 11.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 18.0f, 1e-5f);
}

struct TransformCase {
    const char* name;
    Transform transform;
    std::vector<types::Vec2> corners;  // mesh corners in quad order, world units
};

class RendererTransform : public RendererTest,
                          public ::testing::WithParamInterface<TransformCase> {};

TEST_P(RendererTransform, PutsTransformedCornersWithSpriteColourIntoTheVertexList)
{
    SpriteSetup sprite;
    sprite.transform = GetParam().transform;
    sprite.color = {0.1f, 0.2f, 0.3f, 0.4f};
    Draw({MakeBatch({AddSprite(1, sprite)})});

    // Positions in the list are already in world units; texture coordinates pass through, and the
    // sprite colour is copied to every vertex.
    const std::vector<Vertex>& vertices = m_Renderer->GetVertices();
    const std::vector<types::Vec2> texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_EQ(vertices.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(vertices[i].position.x, GetParam().corners[i].x, 1e-5f);
        EXPECT_NEAR(vertices[i].position.y, GetParam().corners[i].y, 1e-5f);
        EXPECT_EQ(vertices[i].texCoord.x, texCoords[i].x);
        EXPECT_EQ(vertices[i].texCoord.y, texCoords[i].y);
        EXPECT_EQ(vertices[i].color.r, 0.1f);
        EXPECT_EQ(vertices[i].color.g, 0.2f);
        EXPECT_EQ(vertices[i].color.b, 0.3f);
        EXPECT_EQ(vertices[i].color.a, 0.4f);
    }
}

// RotateBackwards: (-1,-1) scaled by (1,3) is (-1,-3), and rotated -90 degrees it is (-3,1).
INSTANTIATE_TEST_SUITE_P(
    Table, RendererTransform,
    ::testing::Values(
        TransformCase{"MoveOnly", {{3, -4}, 0, {1, 1}}, {{2, -5}, {4, -5}, {4, -3}, {2, -3}}},
        TransformCase{"ScaleRotateMove", {{10, 20}, 90, {2, 1}}, {{11, 18}, {11, 22}, {9, 22}, {9, 18}}},
        TransformCase{"RotateBackwards", {{0, 0}, -90, {1, 3}}, {{-3, 1}, {-3, -1}, {3, -1}, {3, 1}}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return info.param.name; });

TEST_F(RendererTest, TwoQuadsInOneBatchShareOneDrawWithOffsetIndices)
{
    SpriteSetup sprite;
    const Batch batch = MakeBatch({AddSprite(1, sprite), AddSprite(2, sprite)});
    DrawCallCounter counter;
    Draw({batch});

    // The second quad's indices are shifted by its start vertex 4, and one draw covers all 12.
    EXPECT_EQ(m_Renderer->GetIndices(),
              (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(counter.IndexCounts(), (std::vector<GLsizei>{12}));
}

TEST_F(RendererTest, IssuesOneDrawCallPerBatchEveryFrame)
{
    SpriteSetup sprite;
    std::vector<Batch> batches;
    batches.push_back(MakeBatch({AddSprite(1, sprite), AddSprite(2, sprite)}));
    batches.push_back(MakeBatch({AddSprite(3, sprite)}));
    std::vector<RenderEntry> many;
    for (std::int32_t id = 10; id < 15; ++id)
        many.push_back(AddSprite(id, sprite));
    batches.push_back(MakeBatch(many));

    DrawCallCounter counter;
    Draw(batches);
    Draw(batches);
    // 2, 1 and 5 quads give 12, 6 and 30 indices, and the second frame repeats them exactly.
    EXPECT_EQ(counter.IndexCounts(), (std::vector<GLsizei>{12, 6, 30, 12, 6, 30}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, EmptyBatchListDrawsAndBindsNothing)
{
    glUseProgram(0);
    DrawCallCounter counter;
    // An empty list binds no program and issues no draw.
    Draw({});
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_TRUE(counter.IndexCounts().empty());
}

TEST_F(RendererTest, BatchWithoutEntriesIsSkipped)
{
    SpriteSetup sprite;
    DrawCallCounter counter;
    // Batch{} has no entries and is passed over without error; only the real batch draws.
    Draw({Batch{}, MakeBatch({AddSprite(1, sprite)})});
    EXPECT_EQ(counter.IndexCounts(), (std::vector<GLsizei>{6}));
}

// Type 3 builds no vertices, and an empty index list gives no indices. The shader is still bound,
// but no draw is issued.
TEST_F(RendererTest, MeshesWithoutVerticesOrIndicesBindTheShaderButDrawNothing)
{
    SpriteSetup noVertices;
    noVertices.geometry = static_cast<GeometryType>(3);
    SpriteSetup noIndices;
    noIndices.indices = {};
    for (const SpriteSetup& sprite : {noVertices, noIndices}) {
        glUseProgram(0);
        DrawCallCounter counter;
        Draw({MakeBatch({AddSprite(1, sprite), AddSprite(2, sprite)})});
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(static_cast<GLuint>(program), ProgramOf(1));
        EXPECT_TRUE(counter.IndexCounts().empty());
    }
}

TEST_F(RendererTest, SetsColourUniformToWhiteAndTextureUniformOnlyForTexturedMaterials)
{
    SpriteSetup textured;
    textured.shader = kTextureShader;
    textured.textured = true;
    textured.textureSlot = 2;
    SpriteSetup untextured;
    untextured.shader = kTextureShader;
    const Batch texturedBatch = MakeBatch({AddSprite(1, textured)});
    const Batch untexturedBatch = MakeBatch({AddSprite(2, untextured)});
    const GLuint program = ProgramOf(1);
    ASSERT_EQ(program, ProgramOf(2));

    // The untextured batch drawn last must leave the textured batch's sampler unit.
    Draw({texturedBatch, untexturedBatch});
    GLint unit = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "u_Texture"), &unit);
    EXPECT_EQ(unit, 2);
    GLint activeUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    EXPECT_EQ(activeUnit, GL_TEXTURE0);  // the untextured material's slot 0
    GLfloat color[4] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "u_Color"), color);
    EXPECT_EQ(std::vector<GLfloat>(color, color + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
}

TEST_F(RendererTest, TexturedMaterialOnBasicShaderWarnsOnEveryDraw)
{
    SpriteSetup untextured;
    SpriteSetup textured;
    textured.textured = true;
    textured.textureSlot = 1;
    const Batch quiet = MakeBatch({AddSprite(1, untextured)});
    const Batch warns = MakeBatch({AddSprite(2, textured)});

    ::testing::internal::CaptureStderr();
    Draw({quiet, warns});
    Draw({warns});
    const std::string warning =
        "[OpenGL Shader Uniform](@embed/Shaders/Basic) : Shader uniform u_Texture doesn't exist !\n";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning + warning);
}

struct FailureCase {
    const char* name;
    std::function<void(TransformMap&, ColorMap&, RenderEntry&)> breakSecondSprite;
    const char* failure;  // exception type and message
};

class RendererFailure : public RendererTest, public ::testing::WithParamInterface<FailureCase> {};

// Drawing stops at the first broken batch: batch one has drawn 6 indices, batch three never draws,
// and the exception leaves Draw.
TEST_P(RendererFailure, StopsDrawingAtTheBrokenBatch)
{
    SpriteSetup sprite;
    RenderEntry first = AddSprite(1, sprite);
    RenderEntry second = AddSprite(2, sprite);
    RenderEntry third = AddSprite(3, sprite);
    GetParam().breakSecondSprite(m_Transforms, m_Colors, second);
    const std::vector<Batch> batches = {Batch{{}, {first}}, Batch{{}, {second}}, Batch{{}, {third}}};

    DrawCallCounter counter;
    std::string failure;
    try {
        Draw(batches);
    } catch (const std::out_of_range& error) {
        failure = std::string("out_of_range: ") + error.what();
    } catch (const std::runtime_error& error) {
        failure = std::string("runtime_error: ") + error.what();
    }
    EXPECT_EQ(failure, GetParam().failure);
    EXPECT_EQ(counter.IndexCounts(), (std::vector<GLsizei>{6}));
}

// Missing map entries throw unordered_map::at's out_of_range. A missing mesh throws the unnumbered
// mesh message, and a missing material throws the numbered one.
INSTANTIATE_TEST_SUITE_P(
    Table, RendererFailure,
    ::testing::Values(
        FailureCase{"MissingTransform",
                    [](TransformMap& t, ColorMap&, RenderEntry&) { t.erase(2); },
                    "out_of_range: invalid unordered_map<K, T> key"},
        FailureCase{"MissingColour",
                    [](TransformMap&, ColorMap& c, RenderEntry&) { c.erase(2); },
                    "out_of_range: invalid unordered_map<K, T> key"},
        FailureCase{"MissingMesh",
                    [](TransformMap&, ColorMap&, RenderEntry& e) { e.mesh = 99; },
                    "runtime_error: [Mesh Manager] Invalid MeshHandle provided."},
        FailureCase{"MissingMaterial",
                    [](TransformMap&, ColorMap&, RenderEntry& e) { e.material = 0xFFFFFFFFu; },
                    "runtime_error: [Material Manager] Invalid MaterialHandle provided (4294967295)."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(RendererTest, ShutdownUnbindsReleasesAndResetsTheManagers)
{
    SpriteSetup sprite;
    Draw({MakeBatch({AddSprite(1, sprite)})});
    // Shutdown unbinds the buffers, empties both lists and resets the managers, yet the
    // placeholder stays loaded as after Reset.
    m_Renderer->Shutdown();

    GLint arrayBuffer = -1, vertexArray = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(vertexArray, 0);
    EXPECT_TRUE(m_Renderer->GetVertices().empty());
    EXPECT_TRUE(m_Renderer->GetIndices().empty());
    EXPECT_THROW(m_Meshes.Get(1), std::runtime_error);
    EXPECT_THROW(m_Materials.Get(1), std::runtime_error);
    EXPECT_NE(m_Materials.GetTexture(0)->GetRendererID(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, DrawsColouredQuadsOfOneBatchWhereTheyStand)
{
    struct Quad {
        types::Vec2 pos;
        types::Vec4 color;
        Pixel expected;
    };
    // Quads of half-size 8 sit at ±16, so they cover their centres without overlapping and leave
    // the window centre uncovered. White at alpha 0.5 over black gives about 127.5, read as 128.
    const std::vector<Quad> quads = {
        {{-16, 16}, {1, 0, 0, 1}, {255, 0, 0, 255}},
        {{16, 16}, {0, 1, 0, 1}, {0, 255, 0, 255}},
        {{-16, -16}, {0, 0, 1, 1}, {0, 0, 255, 255}},
        {{16, -16}, {1, 1, 1, 0.5f}, {128, 128, 128, 255}},  // alpha over black
    };
    std::vector<RenderEntry> entries;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        SpriteSetup sprite;
        sprite.halfSize = {8, 8};
        sprite.transform.pos = quads[i].pos;
        sprite.color = quads[i].color;
        entries.push_back(AddSprite(static_cast<std::int32_t>(i + 1), sprite));
    }
    Draw({MakeBatch(entries)});

    for (const Quad& quad : quads)
        ExpectPixelNear(PixelAtWorld(quad.pos.x, quad.pos.y), quad.expected);
    ExpectPixelNear(PixelAtWorld(0, 0), {0, 0, 0, 0});
}

struct TintCase {
    const char* name;
    types::Vec4 color;  // rgb tint, a = tint strength
    Pixel magenta;      // the placeholder's magenta squares after tinting
};

class TexturedQuad : public RendererTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(TexturedQuad, ShowsPlaceholderUprightWithTint)
{
    SpriteSetup sprite;
    sprite.shader = kTextureShader;
    sprite.textured = true;
    sprite.textureSlot = 1;
    // Half-size kHalf fills the window, so the quarter points below sample the four quadrants of
    // the texture upright.
    sprite.halfSize = {kHalf, kHalf};
    // Half strength mixes texel and tinted grey: red (253 + 104.5) / 2 ≈ 179, green (0 + 52.25) /
    // 2 ≈ 26, blue (253 + 0) / 2 ≈ 127.
    sprite.color = GetParam().color;
    Draw({MakeBatch({AddSprite(1, sprite)})});

    const float q = kHalf / 2;
    ExpectPixelNear(PixelAtWorld(-q, q), GetParam().magenta);  // top left
    ExpectPixelNear(PixelAtWorld(q, -q), GetParam().magenta);  // bottom right
    ExpectPixelNear(PixelAtWorld(q, q), {0, 0, 0, 255});
    ExpectPixelNear(PixelAtWorld(-q, -q), {0, 0, 0, 255});
}

// Grey of the magenta texel (253, 0, 253): (0.299 + 0.114) * 253 = 104.5.
INSTANTIATE_TEST_SUITE_P(
    Table, TexturedQuad,
    ::testing::Values(TintCase{"StrengthZeroKeepsTexel", {1, 0.5f, 0, 0}, {253, 0, 253, 255}},
                      TintCase{"StrengthOneGivesGreyTimesColour", {1, 0.5f, 0, 1}, {104, 52, 0, 255}},
                      TintCase{"HalfStrengthBlends", {1, 0.5f, 0, 0.5f}, {179, 26, 127, 255}}),
    [](const ::testing::TestParamInfo<TintCase>& info) { return info.param.name; });

// Sprites drawn from the batches a scene keeps, where the renderer reads the
// records the scene resolved instead of looking each one up.
class SceneRendererTest : public quorbel::test::SpriteSceneTest {
protected:
    void SetUp() override
    {
        SpriteSceneTest::SetUp();
        // Fatal failures in the base setup stop here too, since the scene may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        glViewport(0, 0, kWindowSize, kWindowSize);
    }

    void Draw(const std::vector<Batch>& batches)
    {
        world->renderer.Draw(batches, scene->GetTransforms(), scene->GetColors(), world->camera);
    }

    // A copied batch list is always drawn by looking every sprite up, so the
    // kept one must give exactly its vertices and indices. Ends on the kept
    // list, so that the renderer holds its index list for the next frame.
    void ExpectKeptDrawsLikeACopy()
    {
        // Kept list first, then a copy; memcmp compares the vertices byte for byte, so even a
        // differing zero sign fails.
        Draw(scene->BuildBatches());
        const std::vector<Vertex> keptVertices = world->renderer.GetVertices();
        const std::vector<std::uint32_t> keptIndices = world->renderer.GetIndices();
        const std::vector<Batch> copied = scene->BuildBatches();
        Draw(copied);
        ASSERT_EQ(keptVertices.size(), world->renderer.GetVertices().size());
        EXPECT_EQ(std::memcmp(keptVertices.data(), world->renderer.GetVertices().data(),
                              keptVertices.size() * sizeof(Vertex)),
                  0);
        EXPECT_EQ(keptIndices, world->renderer.GetIndices());
        Draw(scene->BuildBatches());
    }
};

bool SameBits(float a, float b)
{
    // A bit comparison, so -0.0 and 0.0 differ where operator== would call them equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(SceneRendererTest, VertexBitsMatchTheModelMatrixFormulaForKeptAndCopiedBatches)
{
    // Negative zeros, zero and negative scales, 360 degrees and a tiny angle are where two ways of
    // computing a vertex could differ in their last bits.
    const Transform transforms[] = {
        {{3, -4}, 0, {1, 1}},         {{-0.0f, -0.0f}, -0.0f, {1, 1}}, {{0, 0}, 0, {-2, 0}},
        {{0, 0}, -0.0f, {-1, -1}},    {{-0.0f, -0.0f}, 0, {-1, -1}},   {{10, 20}, 90, {2, 1}},          {{1e-3f, -7}, 33.3f, {-1, 3}},
        {{5, 5}, 360, {1, 1}},        {{0, 0}, 1e-30f, {1, 1}},
    };
    const MeshDesc meshes[] = {
        QuadMesh({10, 10}),
        MeshDesc{{2, 3}, {{0, 2}, {0, 2}, {0, 4}}, {0, 1, 2}, GeometryType::Triangle},  // has x = 0
    };
    for (const MeshDesc& mesh : meshes) {
        for (const Transform& transform : transforms) {
            SCOPED_TRACE(testing::Message() << "rotation " << transform.rotation << ", scale "
                                            << transform.scale.x << ", " << transform.scale.y);
            StartNewWorld();
            const auto sprite = scene->SpawnObject(mesh, SpriteMaterial(false), {0, 0}, 0);
            // The transform is written through the scene's reference, bypassing the handle.
            scene->GetTransform(sprite->GetId()) = transform;
            const std::vector<Batch>& kept = scene->BuildBatches();
            // A copied list is always drawn by lookup, so both paths are checked against one
            // formula.
            const std::vector<Batch> copied = kept;

            const glm::mat4 m = GetModelMatrix(transform);
            const std::vector<MeshVertex>& corners =
                std::as_const(world->meshManager).Get(sprite->GetId()).vertices;
            for (const std::vector<Batch>* batches : {&kept, &copied}) {
                Draw(*batches);
                const std::vector<Vertex>& vertices = world->renderer.GetVertices();
                ASSERT_EQ(vertices.size(), corners.size());
                for (std::size_t i = 0; i < corners.size(); ++i) {
                    const float x = corners[i].position.x, y = corners[i].position.y;
                    // glm is column-major, so x' = m[0][0]·x + m[1][0]·y + m[3][0]; the kept path
                    // must give these exact bits.
                    EXPECT_TRUE(SameBits(vertices[i].position.x, m[0][0] * x + m[1][0] * y + m[3][0]))
                        << "vertex " << i << " x " << vertices[i].position.x;
                    EXPECT_TRUE(SameBits(vertices[i].position.y, m[0][1] * x + m[1][1] * y + m[3][1]))
                        << "vertex " << i << " y " << vertices[i].position.y;
                }
            }
        }
    }
}

TEST_F(SceneRendererTest, KeptBatchesFollowNewSpritesAndARetextureInTheNextFrame)
{
    const auto first = Spawn({0, 0}, true);
    DrawCallCounter counter;
    Draw(scene->BuildBatches());
    EXPECT_EQ(world->renderer.GetIndices(), kQuadIndices);

    Spawn({30, 0}, true);
    Draw(scene->BuildBatches());
    // A second textured sprite joins the kept batch in the next frame: 8 vertices and one draw of
    // 12.
    EXPECT_EQ(world->renderer.GetIndices(),
              (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(world->renderer.GetVertices().size(), 8u);

    first->UseTexture("@embed/Textures/No", 1);
    Draw(scene->BuildBatches());
    Draw(scene->BuildBatches());
    // After the retexture the sprites need two batches, 6 + 6 per frame. The lists then hold only
    // the last batch drawn.
    EXPECT_EQ(counter.IndexCounts(), (std::vector<GLsizei>{6, 12, 6, 6, 6, 6}));
    EXPECT_EQ(world->renderer.GetIndices(), kQuadIndices);
    EXPECT_EQ(world->renderer.GetVertices().size(), 4u);
}

TEST_F(SceneRendererTest, KeptOrCopiedBatchesWhoseRecordsWentAwayFailAsLookupsDo)
{
    Spawn({0, 0});
    const std::vector<Batch>& kept = scene->BuildBatches();
    // The kept batch and a freshly built one both fail on the mesh lookup once the meshes are
    // gone.
    world->meshManager.Clear();
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { Draw(kept); }),
              "[Mesh Manager] Invalid MeshHandle provided.");
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { Draw(scene->BuildBatches()); }),
              "[Mesh Manager] Invalid MeshHandle provided.");

    StartNewWorld();
    Spawn({0, 0});
    const std::vector<Batch> copied = scene->BuildBatches();
    scene->Clear();
    // A copy outlives a cleared scene and fails on the missing transform, while the scene itself
    // now builds no batches.
    EXPECT_EQ(ThrowMessage<std::out_of_range>([&] { Draw(copied); }), kMissingKeyMessage);
    EXPECT_TRUE(scene->BuildBatches().empty());
}

TEST_F(SceneRendererTest, FramesWithoutChangesKeepTheirBatchesAndCountNothing)
{
    Spawn({0, 0});
    Spawn({30, 0}, true);
    Draw(scene->BuildBatches());
    const std::uint64_t meshes = world->meshManager.GetVersion();
    const std::uint64_t materials = world->materialManager.GetVersion();
    const std::shared_ptr<BatchSources> sources = scene->BuildBatches().front().sources;

    Draw(scene->BuildBatches());
    EXPECT_EQ(world->meshManager.GetVersion(), meshes);
    EXPECT_EQ(world->materialManager.GetVersion(), materials);
    // With nothing edited, neither manager's version moves and the kept batch reuses the same
    // sources object.
    EXPECT_EQ(scene->BuildBatches().front().sources, sources);
}

// Two sprites of one size: the kept batch draws both from one shared mesh and
// keeps its index list, until a mesh or material is edited in place.
TEST_F(SceneRendererTest, KeptStateFollowsEditsThroughMutableMeshesAndMaterials)
{
    const auto first = Spawn({0, 0});
    const auto second = Spawn({30, 0});
    ExpectKeptDrawsLikeACopy();

    // Get returns the mutable mesh. Vertex 0 moved to (-15,-12), plus the sprite's (30,0), must
    // land at (15,-12) exactly once.
    world->meshManager.Get(second->GetId()).vertices[0].position = {-15.0f, -12.0f};
    ExpectKeptDrawsLikeACopy();
    const std::vector<Vertex>& vertices = world->renderer.GetVertices();
    EXPECT_EQ(std::count_if(vertices.begin(), vertices.end(),
                            [](const Vertex& v) { return v.position.x == 15.0f && v.position.y == -12.0f; }),
              1);

    world->meshManager.Get(first->GetId()).indices = {0, 1, 2};
    ExpectKeptDrawsLikeACopy();
    // The first mesh now has 3 indices and the second 6, so 9 in all.
    EXPECT_EQ(world->renderer.GetIndices().size(), 9u);

    // Handle 7 was never loaded, so the next frame must fail on the texture lookup.
    world->materialManager.Get(first->GetId()).texture = 7;
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { Draw(scene->BuildBatches()); }),
              "[Material Manager] Invalid TextureHandle provided (7).");
}

} // namespace
