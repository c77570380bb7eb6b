#pragma once

#include <memory>
#include <string>

#include "Core/Object.h"
#include "Core/Scene.h"
#include "Core/WorldContext.h"
#include "GLTestFixture.h"

namespace quorbel::test {

// A world context and a scene on it, in the suite's GL context. Sprites are
// spawned with the descriptors that the Python spawn_object builds.
class SpriteSceneTest : public GLContextTest {
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StartNewWorld();
    }

    // Replaces the world context and the scene by fresh ones.
    void StartNewWorld()
    {
        scene.reset();
        world = std::make_shared<WorldContext>();
        world->materialManager.LoadDefaultTexture();
        scene = std::make_shared<Scene>(world);
    }

    void TearDown() override
    {
        scene.reset();
        world.reset();
    }

    static MeshDesc QuadMesh(types::Vec2 halfSize)
    {
        return MeshDesc{halfSize, {{0, 2}, {0, 2}, {0, 4}}, {0, 1, 2, 2, 3, 0}, GeometryType::Quad};
    }

    static MaterialDesc SpriteMaterial(bool textured)
    {
        return textured ? MaterialDesc{"@embed/Shaders/Texture", true, "@embed/Textures/Default", 1}
                        : MaterialDesc{"@embed/Shaders/Basic", false, "", 0};
    }

    // A 20 x 20 sprite at pos in the given scene, which may be another one on this world.
    static std::shared_ptr<Object> SpawnIn(Scene& where, types::Vec2 pos, bool textured = false)
    {
        return where.SpawnObject(QuadMesh({10.0f, 10.0f}), SpriteMaterial(textured), pos, 0);
    }

    std::shared_ptr<Object> Spawn(types::Vec2 pos, bool textured = false) { return SpawnIn(*scene, pos, textured); }

    // A sprite at pos with one box of the given half extents centred on it.
    std::shared_ptr<Object> SpawnBoxed(types::Vec2 pos, types::Vec2 halfExtents = {10.0f, 10.0f})
    {
        auto object = Spawn(pos);
        object->AddCollisionBox(collision::AABB{{0.0f, 0.0f}, halfExtents.x, halfExtents.y});
        return object;
    }

    std::shared_ptr<WorldContext> world;
    std::shared_ptr<Scene> scene;
};

} // namespace quorbel::test
