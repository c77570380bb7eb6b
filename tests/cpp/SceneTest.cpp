/*
 * Exercises Scene through its public calls: separate id counters for sprites and labels, the
 * records a spawn stores, when the render queue is rebuilt, how BuildBatches groups and orders
 * entries by BatchKey, and what failed spawns, Clear, Close and an unowned scene leave behind.
 * Each SceneTest gets a fresh world with the default texture loaded, and a scene held by
 * shared_ptr. The free helpers build the descriptors for every sprite, so the batch checks can
 * expect mesh and material handles equal to sprite ids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/MapAt.h"
#include "Core/Object.h"
#include "Core/Scene.h"
#include "Core/TextObject.h"
#include "Core/WorldContext.h"
#include "GLTestFixture.h"
#include "ThrowMessage.h"

using namespace quorbel;

namespace {

const char* const kBasic = "@embed/Shaders/Basic";
const char* const kTextureShader = "@embed/Shaders/Texture";
const char* const kDefaultTexture = "@embed/Textures/Default";

MeshDesc Quad()
{
    // The mesh manager keeps four vertices and six indices for this quad, which later checks read
    // back.
    return MeshDesc{types::Vec2{10.0f, 5.0f}, {{0, 2}, {0, 2}, {0, 4}}, {0, 1, 2, 2, 3, 0},
                    GeometryType::Quad};
}

MaterialDesc Untextured(const std::string& shader)
{
    // Untextured sprites batch under texture 0, the placeholder.
    return MaterialDesc{shader, false, "", 0};
}

MaterialDesc Textured(const std::string& shader)
{
    // Relies on SetUp having loaded the default texture into the world's material manager.
    return MaterialDesc{shader, true, kDefaultTexture, 1};
}

std::vector<std::int32_t> SortedIds(const std::vector<RenderEntry>& entries)
{
    // Entry order inside a batch is open, so ids are sorted before comparing.
    std::vector<std::int32_t> ids;
    for (const RenderEntry& entry : entries)
        ids.push_back(entry.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The keys order batches: z signed first, then both handles unsigned.
TEST(BatchKeyOrder, ZSignedThenShaderThenTextureUnsigned)
{
    struct Case {
        BatchKey lower;
        BatchKey higher;
    };
    // Read as {z, shader, texture}: the first case shows z deciding even though its shader 5
    // exceeds 1, and the last two show values past 2147483647 ranking above smaller ones, as
    // unsigned values do.
    const std::vector<Case> cases = {
        {{-1, 5, 3}, {0, 1, 0}},
        {{0, 1, 7}, {0, 2, 0}},
        {{0, 1, 0}, {0, 1, 4294967295u}},
        {{0, 2147483647u, 0}, {0, 2147483648u, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.lower < c.higher) << c.lower.zIndex << "," << c.lower.shader << "," << c.lower.texture;
        EXPECT_FALSE(c.higher < c.lower);
    }
    const BatchKey same{3, 4, 5};
    // The order is strict: an equal key is not less than itself.
    EXPECT_FALSE(same < (BatchKey{3, 4, 5}));
}

// A scene on its own world, as the application sets one up.
class SceneTest : public test::GLContextTest {
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        // A skipped GL test leaves world and scene unset, so no test body may run.
        if (IsSkipped())
            return;
        m_World = std::make_shared<WorldContext>();
        m_World->materialManager.LoadDefaultTexture();
        // The scene is held by shared_ptr because sprite and label spawns need a shared owner.
        m_Scene = std::make_shared<Scene>(m_World);
    }

    std::shared_ptr<Object> Spawn(const MaterialDesc& material, std::int32_t z = 0,
                                  types::Vec2 pos = {})
    {
        return m_Scene->SpawnObject(Quad(), material, pos, z);
    }

    std::shared_ptr<TextObject> Label(const std::string& text = "label", float scale = 24.0f)
    {
        // Labels always start at (3, 4), and the single scale is stored on both axes.
        return m_Scene->SpawnTextObject(types::Vec2{3.0f, 4.0f}, text, scale);
    }

    std::shared_ptr<WorldContext> m_World;
    std::shared_ptr<Scene> m_Scene;
};

TEST_F(SceneTest, SpritesAndLabelsAreCountedSeparatelyAndClearKeepsTheCounters)
{
    // Sprite ids run 1, 2 while label ids run 1, 2, 3 beside them; after Clear they continue at 3
    // and 4 rather than restarting.
    EXPECT_EQ(Spawn(Untextured(kBasic))->GetId(), 1);
    EXPECT_EQ(Label()->GetId(), 1);
    EXPECT_EQ(Label()->GetId(), 2);
    EXPECT_EQ(Label()->GetId(), 3);
    EXPECT_EQ(Spawn(Untextured(kBasic))->GetId(), 2);

    m_Scene->Clear();
    EXPECT_EQ(Spawn(Untextured(kBasic))->GetId(), 3);
    EXPECT_EQ(Label()->GetId(), 4);
}

TEST_F(SceneTest, SpawnStoresTheStartingRecords)
{
    const auto sprite = Spawn(Untextured(kBasic), 7, types::Vec2{12.5f, -3.0f});
    const Transform& transform = m_Scene->GetTransform(sprite->GetId());
    EXPECT_EQ(transform.pos.x, 12.5f);
    EXPECT_EQ(transform.pos.y, -3.0f);
    EXPECT_EQ(transform.rotation, 0.0f);
    EXPECT_EQ(transform.scale.x, 1.0f);
    EXPECT_EQ(transform.scale.y, 1.0f);
    const types::Vec4& color = m_Scene->GetColor(sprite->GetId());
    // A zero sum means a sprite starts with a zero color, alpha included.
    EXPECT_EQ(color.r + color.g + color.b + color.a, 0.0f);
    const RenderComponent& component = m_Scene->GetRenderComponent(sprite->GetId());
    // As the first sprite on a fresh world, it gets mesh and material handle 1.
    EXPECT_EQ(component.mesh, 1u);
    EXPECT_EQ(component.material, 1u);
    EXPECT_EQ(component.zIndex, 7);

    const auto label = Label("Score: 10", 18.0f);
    const TextData& text = m_Scene->GetTextData(label->GetId());
    EXPECT_EQ(text.text, "Score: 10");
    EXPECT_EQ(text.pos.x, 3.0f);
    EXPECT_EQ(text.pos.y, 4.0f);
    EXPECT_EQ(text.scale.x, 18.0f);
    EXPECT_EQ(text.scale.y, 18.0f);
    // Labels start black with full alpha.
    EXPECT_EQ(text.color.r + text.color.g + text.color.b, 0.0f);
    EXPECT_EQ(text.color.a, 1.0f);

    // The scene and the caller are the two owners of each handle.
    EXPECT_EQ(sprite.use_count(), 2);
    EXPECT_EQ(label.use_count(), 2);
    // Clear drops the scene's reference, but the sprite keeps a way back to the scene that still
    // exists.
    m_Scene->Clear();
    EXPECT_EQ(sprite.use_count(), 1);
    EXPECT_EQ(label.use_count(), 1);
    EXPECT_EQ(sprite->LockScene(), m_Scene);
}

TEST_F(SceneTest, OnlySpriteSpawnsMarkTheQueueForARebuild)
{
    EXPECT_FALSE(m_Scene->IsDirty());
    Label();
    EXPECT_FALSE(m_Scene->IsDirty());
    const auto sprite = Spawn(Untextured(kBasic), 1);
    EXPECT_TRUE(m_Scene->IsDirty());

    // BuildBatches rebuilds the queue and clears the dirty flag.
    ASSERT_EQ(m_Scene->BuildBatches().size(), 1u);
    EXPECT_FALSE(m_Scene->IsDirty());

    // Without a spawn the queue is served as built, even though the component
    // changed underneath it; the next spawn picks the change up.
    m_Scene->GetRenderComponent(sprite->GetId()).zIndex = 9;
    EXPECT_EQ(m_Scene->GetRenderQueue().at(0).zIndex, 1);
    Label();
    EXPECT_EQ(m_Scene->GetRenderQueue().at(0).zIndex, 1);
    Spawn(Untextured(kBasic), 2);
    // The spawn set the flag again, and GetRenderQueue rebuilt and cleared it, picking up z 9 and
    // sorting by z: 2 before 9.
    const std::vector<RenderEntry>& queue = m_Scene->GetRenderQueue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].zIndex, 2);
    EXPECT_EQ(queue[1].zIndex, 9);
    EXPECT_FALSE(m_Scene->IsDirty());
}

struct SpawnSpec {
    bool textured;
    const char* shader;
    std::int32_t z;
};

struct ExpectedBatch {
    BatchKey key;
    // The batch key each case expects, given as {z, shader, texture}.
    std::vector<std::int32_t> ids;  // sorted; order inside a batch is open
};

struct BatchCase {
    const char* name;
    std::vector<SpawnSpec> spawns;
    std::vector<ExpectedBatch> batches;
};

// Shader handles follow first use (Basic 1 when spawned first); texture 0 is
// the placeholder, the first loaded texture gets 1.
TEST_F(SceneTest, BatchesComeInZShaderTextureOrder)
{
    // Example: in the first case the spawns z 5, -1, 0 get ids 1, 2, 3, so batches come out as z
    // -1 with id 2, z 0 with id 3, z 5 with id 1.
    const std::vector<BatchCase> cases = {
        {"z indices sorted signed",
         {{false, kBasic, 5}, {false, kBasic, -1}, {false, kBasic, 0}},
         {{{-1, 1, 0}, {2}}, {{0, 1, 0}, {3}}, {{5, 1, 0}, {1}}}},
        {"equal z grouped by shader",
         {{false, kBasic, 0}, {false, kTextureShader, 0}, {false, kBasic, 0}},
         {{{0, 1, 0}, {1, 3}}, {{0, 2, 0}, {2}}}},
        {"equal shader, placeholder texture first",
         {{true, kTextureShader, 4}, {false, kTextureShader, 4}, {true, kTextureShader, 4}},
         {{{4, 1, 0}, {2}}, {{4, 1, 1}, {1, 3}}}},
        {"z before shader",
         {{false, kTextureShader, 2}, {false, kBasic, 1}, {false, kBasic, 3}},
         {{{1, 2, 0}, {2}}, {{2, 1, 0}, {1}}, {{3, 2, 0}, {3}}}},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the materials restarts shader and texture handles, and a new scene restarts
        // sprite ids at 1, so each case's expected keys and ids hold.
        m_World->materialManager.Reset();
        m_Scene = std::make_shared<Scene>(m_World);
        for (const SpawnSpec& spawn : c.spawns)
            Spawn(spawn.textured ? Textured(spawn.shader) : Untextured(spawn.shader), spawn.z);

        const std::vector<Batch> batches = m_Scene->BuildBatches();
        ASSERT_EQ(batches.size(), c.batches.size());
        for (std::size_t i = 0; i < batches.size(); ++i) {
            SCOPED_TRACE("batch " + std::to_string(i));
            EXPECT_EQ(batches[i].key.zIndex, c.batches[i].key.zIndex);
            EXPECT_EQ(batches[i].key.shader, c.batches[i].key.shader);
            EXPECT_EQ(batches[i].key.texture, c.batches[i].key.texture);
            EXPECT_EQ(SortedIds(batches[i].entries), c.batches[i].ids);
            for (const RenderEntry& entry : batches[i].entries) {
                EXPECT_EQ(entry.zIndex, batches[i].key.zIndex);
                EXPECT_EQ(entry.mesh, static_cast<MeshHandle>(entry.id));
                EXPECT_EQ(entry.material, static_cast<MaterialHandle>(entry.id));
            }
        }
    }
}

TEST_F(SceneTest, BatchesFollowAMaterialRebuildWithoutAQueueRebuild)
{
    const auto sprite = Spawn(Textured(kTextureShader), 0);
    Spawn(Textured(kTextureShader), 0);
    ASSERT_EQ(m_Scene->BuildBatches().size(), 1u);

    // Material descriptors are addressed by the sprite id.
    MaterialDesc* desc = m_World->materialManager.GetDesc(sprite->GetId());
    desc->texturePath = "@embed/Textures/No";
    m_World->materialManager.Build(sprite->GetId());

    // No spawn happened, yet the new texture shows up, so batch keys follow the rebuilt material.
    // The new path gets texture handle 2 and sorts after the untouched sprite's texture 1.
    const std::vector<Batch> batches = m_Scene->BuildBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1].key.texture, 2u);
    EXPECT_EQ(SortedIds(batches[1].entries), std::vector<std::int32_t>{sprite->GetId()});
}

TEST_F(SceneTest, AFailedSpawnUsesUpItsIdAndRecordsNothing)
{
    // The shader load fails, but id 1 is already taken, so the next sprite gets 2.
    EXPECT_THROW(Spawn(Untextured("no/such/file.shader")), std::runtime_error);

    EXPECT_FALSE(m_Scene->IsDirty());
    EXPECT_THROW(m_Scene->GetTransform(1), std::out_of_range);
    EXPECT_THROW(m_Scene->GetColor(1), std::out_of_range);
    EXPECT_THROW(m_Scene->GetRenderComponent(1), std::out_of_range);
    EXPECT_TRUE(m_Scene->BuildBatches().empty());
    // What the managers took before the failure stays with them.
    EXPECT_EQ(m_World->meshManager.Get(1).vertices.size(), 4u);
    EXPECT_EQ(m_World->materialManager.GetDesc(1)->shaderPath, "no/such/file.shader");

    EXPECT_EQ(Spawn(Untextured(kBasic))->GetId(), 2);
    const std::vector<Batch> batches = m_Scene->BuildBatches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(SortedIds(batches[0].entries), std::vector<std::int32_t>{2});
}

TEST_F(SceneTest, GettersOfMissingIdsThrowOutOfRange)
{
    Spawn(Untextured(kBasic));
    Label();
    const std::vector<std::function<void(std::int32_t)>> getters = {
        [&](std::int32_t id) { m_Scene->GetTransform(id); },
        [&](std::int32_t id) { m_Scene->GetColor(id); },
        [&](std::int32_t id) { m_Scene->GetTextData(id); },
        [&](std::int32_t id) { m_Scene->GetRenderComponent(id); },
    };
    auto expectMissing = [&](std::int32_t id) {
        for (std::size_t i = 0; i < getters.size(); ++i)
            EXPECT_EQ(ThrowMessage<std::out_of_range>([&] { getters[i](id); }), kMissingKeyMessage)
                << "getter " << i << ", id " << id;
    };
    // Only sprite 1 and label 1 exist, so 0, -1 and 2 are missing for every getter. After Clear, 1
    // is missing too.
    for (const std::int32_t neverGiven : {0, -1, 2})
        expectMissing(neverGiven);
    m_Scene->Clear();
    expectMissing(1);
}

TEST_F(SceneTest, ClearEmptiesBatchesAndTextsButLeavesTheWorld)
{
    Spawn(Untextured(kBasic));
    Label("a");
    Label("b");
    // The stale entry shows that CollectTexts replaces the vector's contents instead of appending.
    std::vector<TextData> texts{TextData{}};
    m_Scene->CollectTexts(texts);
    std::vector<std::string> collected;
    for (const TextData& text : texts)
        collected.push_back(text.text);
    std::sort(collected.begin(), collected.end());
    EXPECT_EQ(collected, (std::vector<std::string>{"a", "b"}));

    m_Scene->Clear();
    EXPECT_TRUE(m_Scene->GetRenderQueue().empty());
    EXPECT_TRUE(m_Scene->BuildBatches().empty());
    m_Scene->CollectTexts(texts);
    EXPECT_TRUE(texts.empty());
    // Clear leaves the world's mesh and material for id 1 in place.
    EXPECT_EQ(m_World->meshManager.Get(1).indices.size(), 6u);
    EXPECT_EQ(m_World->materialManager.Get(1).shader, 1u);
}

// A closed scene's next ids may name sprites of the scene that replaced it on
// the same world, so it refuses sprites before any manager sees them. Labels
// are its own records only.
TEST_F(SceneTest, AClosedSceneRefusesSpritesBeforeTheManagersSeeThem)
{
    Spawn(Untextured(kBasic));
    Label();
    m_Scene->Close();
    EXPECT_THROW(m_Scene->GetTransform(1), std::out_of_range);  // cleared too

    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { Spawn(Textured(kTextureShader)); }),
              "[Scene] Cannot spawn into a scene that its application has replaced or closed");

    EXPECT_EQ(m_World->meshManager.Find(2), nullptr);
    // The material manager reports an unknown id with runtime_error, not out_of_range as the scene
    // getters do.
    EXPECT_THROW(m_World->materialManager.GetDesc(2), std::runtime_error);
    EXPECT_TRUE(m_Scene->BuildBatches().empty());
    // Labels still spawn into a closed scene, and their counter goes on from 1 to 2.
    EXPECT_EQ(Label()->GetId(), 2);
}

TEST_F(SceneTest, ASceneWithoutASharedOwnerFailsAtTheHandle)
{
    // A scene on the stack has no shared owner, so taking a shared handle to it throws.
    Scene unowned(m_World);
    EXPECT_THROW(unowned.SpawnTextObject(types::Vec2{}, "x", 1.0f), std::bad_weak_ptr);
    // The label's text record is stored before the throw.
    EXPECT_EQ(unowned.GetTextData(1).text, "x");
    EXPECT_THROW(unowned.SpawnObject(Quad(), Untextured(kBasic), types::Vec2{}, 0),
                 std::bad_weak_ptr);
    // The sprite's render component is stored before the throw, but no transform is, and the dirty
    // flag stays off.
    EXPECT_EQ(unowned.GetRenderComponent(1).zIndex, 0);
    EXPECT_THROW(unowned.GetTransform(1), std::out_of_range);
    EXPECT_FALSE(unowned.IsDirty());
}

TEST_F(SceneTest, WorldStartsWithAnIdentityView)
{
    // A new world's camera view is the identity matrix.
    EXPECT_EQ(m_World->camera.view, glm::mat4(1.0f));
}

} // namespace
