/*
 * Tests the Object and TextObject handles. These hold a sprite or label id and read or write that
 * id's records in their scene. The handles change transform, colour and text records in place,
 * change textures through the world's material manager, and leave built batches current. When the
 * scene is cleared, each lookup throws out_of_range with MapAt's message. When the scene is
 * destroyed, the handle cannot lock it: getters answer zeros and setters do nothing. Sprites come
 * from the SpriteSceneTest helpers, and a table of every lookup operation is run against both
 * failure states.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Core/CollisionManager.h"
#include "Core/MapAt.h"
#include "Core/TextObject.h"
#include "SceneFixture.h"
#include "ThrowMessage.h"

namespace quorbel::test {
namespace {

using types::Vec2;
using types::Vec4;

// A real image file, so UseTexture has something that loads.
const std::string kImagePath = std::string(QUORBEL_SOURCE_DIR) + "/engine/res/textures/Placeholder.png";

// Compared exactly, because the operations below only add or store values that are exact in float.
void ExpectVec2(Vec2 actual, Vec2 expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
}

void ExpectVec4(const Vec4& actual, const Vec4& expected)
{
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

using ObjectTest = SpriteSceneTest;

TEST_F(ObjectTest, TransformOperationsWriteTheScenesRecord)
{
    auto object = Spawn({3, 4});
    // A new sprite has rotation 0 and scale 1.
    ExpectVec2(object->GetPos(), {3, 4});
    EXPECT_EQ(object->GetRot(), 0.0f);
    ExpectVec2(object->GetScale(), {1, 1});

    object->Move({1, 2});
    ExpectVec2(object->GetPos(), {4, 6});
    object->MoveTo({-1, -1});
    // Read through the scene's record, to show that the handle writes that record and keeps no
    // copy.
    ExpectVec2(scene->GetTransform(object->GetId()).pos, {-1, -1});

    // Rotation accumulates past a full turn.
    object->Rotate(300);
    object->Rotate(300);
    // Rotation is stored as given, not wrapped into 0–360.
    EXPECT_EQ(object->GetRot(), 600.0f);
    object->SetRotation(-30);
    EXPECT_EQ(object->GetRot(), -30.0f);

    // A single float sets both axes; zero and negative scales are stored unchanged.
    object->SetScale(2.0f);
    ExpectVec2(object->GetScale(), {2, 2});
    object->SetScale(Vec2{2, 3});
    ExpectVec2(object->GetScale(), {2, 3});
    object->SetScale(Vec2{0, -2});
    ExpectVec2(object->GetScale(), {0, -2});
}

TEST_F(ObjectTest, ColourAndTintAreOneOperation)
{
    auto object = Spawn({0, 0});

    object->SetTint({0.1f, 0.2f, 0.3f, 0.4f});
    ExpectVec4(scene->GetColor(object->GetId()), {0.1f, 0.2f, 0.3f, 0.4f});
    // SetTint and SetColor write the same colour record, so the second call simply replaces the
    // first.
    object->SetColor({0.5f, 0.6f, 0.7f, 0.8f});
    ExpectVec4(scene->GetColor(object->GetId()), {0.5f, 0.6f, 0.7f, 0.8f});
}

TEST_F(ObjectTest, EditingASpriteLeavesTheRenderQueueCurrent)
{
    auto object = Spawn({0, 0});
    scene->BuildBatches();
    // Once batches are built the scene is clean; edits to transform, colour or texture must not
    // mark it dirty again.
    ASSERT_FALSE(scene->IsDirty());

    object->Move({1, 1});
    object->Rotate(10);
    object->SetScale(3.0f);
    object->SetColor({1, 0, 0, 1});
    object->UseTexture(kImagePath, 2);

    EXPECT_FALSE(scene->IsDirty());
}

TEST_F(ObjectTest, UseTextureRetargetsATexturedMaterial)
{
    // The second argument picks a textured material; the material handle is the sprite's id.
    auto object = Spawn({0, 0}, true);
    const MaterialHandle material = object->GetId();
    const TextureHandle before = world->materialManager.Get(material).texture;

    object->UseTexture(kImagePath, 3);

    const MaterialDesc* desc = world->materialManager.GetDesc(material);
    EXPECT_EQ(desc->texturePath, kImagePath);
    EXPECT_EQ(desc->textureSlot, 3);
    EXPECT_TRUE(desc->hasTexture);
    // UseTexture rewrites the path and slot and rebuilds, so the material points at a newly loaded
    // texture.
    EXPECT_NE(world->materialManager.Get(material).texture, before);
}

TEST_F(ObjectTest, UseTextureOnAnUntexturedSpriteOnlyMovesTheSlot)
{
    auto object = Spawn({0, 0}, false);
    const MaterialHandle material = object->GetId();

    object->UseTexture(kImagePath, 3);

    const MaterialDesc* desc = world->materialManager.GetDesc(material);
    EXPECT_FALSE(desc->hasTexture);
    EXPECT_EQ(desc->textureSlot, 3);
    // An untextured material takes the slot but not the path, and keeps texture 0.
    EXPECT_EQ(world->materialManager.Get(material).texture, 0u);
}

TEST_F(ObjectTest, TextObjectSettersWriteTheLabelRecord)
{
    auto label = scene->SpawnTextObject({1, 2}, "hello", 12.0f);

    label->SetColor({1, 0.5f, 0.25f, 1});
    label->SetScale(30.0f);
    // SetScale on a label sets both axes, and an empty text is accepted.
    label->SetText("");

    const TextData& text = scene->GetTextData(label->GetId());
    ExpectVec4(text.color, {1, 0.5f, 0.25f, 1});
    ExpectVec2(text.scale, {30, 30});
    EXPECT_EQ(text.text, "");
}

// Every operation that looks the sprite or label up in its scene first.
std::vector<std::pair<const char*, std::function<void()>>> LookupOperations(Object& object, TextObject& label)
{
    // The lambdas capture the handles by reference, so the list must not outlive them.
    return {
        {"GetPos", [&] { object.GetPos(); }},
        {"GetRot", [&] { object.GetRot(); }},
        {"GetScale", [&] { object.GetScale(); }},
        {"Move", [&] { object.Move({1, 1}); }},
        {"MoveTo", [&] { object.MoveTo({1, 1}); }},
        {"Rotate", [&] { object.Rotate(1); }},
        {"SetRotation", [&] { object.SetRotation(1); }},
        {"SetScale(float)", [&] { object.SetScale(2.0f); }},
        {"SetScale(Vec2)", [&] { object.SetScale(Vec2{2, 3}); }},
        {"SetColor", [&] { object.SetColor({1, 1, 1, 1}); }},
        {"SetTint", [&] { object.SetTint({1, 1, 1, 1}); }},
        {"UseTexture", [&] { object.UseTexture(kImagePath, 1); }},
        {"AddCollisionBox", [&] { object.AddCollisionBox({{0, 0}, 99, 99}); }},
        {"EnableAutoCollides", [&] { object.EnableAutoCollides(); }},
        {"TextObject::SetColor", [&] { label.SetColor({1, 1, 1, 1}); }},
        {"TextObject::SetScale", [&] { label.SetScale(2); }},
        {"TextObject::SetText", [&] { label.SetText("x"); }},
    };
}

TEST_F(ObjectTest, InAClearedSceneLookupsAndCollisionWritesFail)
{
    auto object = SpawnBoxed({0, 0});
    auto label = scene->SpawnTextObject({0, 0}, "label", 12.0f);
    const std::int32_t id = object->GetId();
    // Clear leaves the scene alive, so the handles still reach it, but every id lookup now misses.
    scene->Clear();

    for (const auto& [name, operation] : LookupOperations(*object, *label)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ThrowMessage<std::out_of_range>(operation), kMissingKeyMessage);
    }

    // Nothing reached the collision manager: the id keeps the one box it had.
    const CollisionManager& collisions = world->collisionManager;
    // SpawnBoxed gave the id one box. AddCollisionBox and EnableAutoCollides threw on their scene
    // lookup before they changed anything.
    ASSERT_EQ(collisions.GetBoxes().count(id), 1u);
    EXPECT_EQ(collisions.GetBoxes().at(id).size(), 1u);
    EXPECT_FALSE(collisions.IsAutoColliding(id));
    // The box is still there, but the sprite is not: even a check against itself fails.
    EXPECT_EQ(ThrowMessage<std::out_of_range>([&] { object->CollidesWith(*object); }), kMissingKeyMessage);
}

TEST_F(ObjectTest, AfterTheSceneIsGoneHandlesAnswerZeroAndDoNothing)
{
    auto object = Spawn({3, 4});
    auto other = Spawn({3, 4});
    object->AddCollisionBox({{0, 0}, 10, 10});
    other->AddCollisionBox({{0, 0}, 10, 10});
    auto label = scene->SpawnTextObject({0, 0}, "label", 12.0f);
    const std::int32_t id = object->GetId();
    // Destroys the scene; the handles keep only a reference that can no longer be locked.
    scene.reset();

    ASSERT_EQ(object->LockScene(), nullptr);
    ExpectVec2(object->GetPos(), {0, 0});
    // The zero answer for scale is {0,0}, not the default {1,1}.
    ExpectVec2(object->GetScale(), {0, 0});
    EXPECT_EQ(object->GetRot(), 0.0f);
    EXPECT_FALSE(object->CollidesWith(*other));
    for (const auto& [name, operation] : LookupOperations(*object, *label)) {
        SCOPED_TRACE(name);
        // Every operation returns quietly, dropping any write.
        EXPECT_NO_THROW(operation());
    }

    // The table's collision writes reached nothing in the world.
    EXPECT_FALSE(world->collisionManager.IsAutoColliding(id));
    // A new scene on the same world hands out the ids again, as the next test checks, so its
    // sprites find the 10 x 10 boxes added above. At 50 apart they would overlap only if the
    // table's 99 x 99 box had been added.
    auto next = std::make_shared<Scene>(world);
    auto successor = SpawnIn(*next, {0, 0});
    auto far = SpawnIn(*next, {50, 0});
    EXPECT_FALSE(successor->CollidesWith(*far));  // still only the 10 x 10 box
}

enum SceneState { Live, Cleared, Gone };

// Takes the pointer by reference, so Gone empties the caller's pointer, including the fixture's
// scene.
void Settle(std::shared_ptr<Scene>& scene, SceneState state)
{
    if (state == Cleared)
        scene->Clear();
    else if (state == Gone)
        scene.reset();
}

// Two sprites with the same id, place and box, each in a scene of its own on
// one world. An answer taken from the sprite that the other scene has under
// that id would be true.
TEST_F(ObjectTest, CollidesWithAnswersForTheSpritesOfBothHandles)
{
    struct Case {
        const char* name;
        SceneState mine;
        SceneState theirs;
        bool missing;  // out_of_range; otherwise the answer is false
    };
    // When theirs is cleared, their record lookup throws, and a cleared mine throws even when
    // theirs is gone. When mine is gone, the answer is false without touching theirs; when theirs
    // is gone but mine is live, it is also false.
    const Case cases[] = {
        {"BothLive", Live, Live, false},
        {"TheirsCleared", Live, Cleared, true},
        {"TheirsGone", Live, Gone, false},
        {"MineCleared", Cleared, Live, true},
        {"MineClearedTheirsGone", Cleared, Gone, true},
        {"MineGoneTheirsCleared", Gone, Cleared, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case, so the ids of both scenes start over and match.
        StartNewWorld();
        auto mine = SpawnBoxed({0, 0});
        auto theirScene = std::make_shared<Scene>(world);
        auto theirs = SpawnIn(*theirScene, {0, 0});
        ASSERT_EQ(theirs->GetId(), mine->GetId());  // and so it has the same box
        Settle(scene, c.mine);
        Settle(theirScene, c.theirs);

        const auto ask = [&] { return mine->CollidesWith(*theirs); };
        if (c.missing)
            EXPECT_EQ(ThrowMessage<std::out_of_range>(ask), kMissingKeyMessage);
        else
            EXPECT_FALSE(ask());
    }
}

} // namespace
} // namespace quorbel::test
