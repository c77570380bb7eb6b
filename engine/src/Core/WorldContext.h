#pragma once

#include "Core/CollisionManager.h"
#include "Core/RenderRecords.h"
#include "Renderer/MaterialManager.h"
#include "Renderer/MeshManager.h"
#include "Renderer/Renderer.h"

namespace quorbel {

// Shared by the application and its scenes. Never copied or moved: the
// renderer keeps pointers to the two managers beside it.
class WorldContext {
public:
    WorldContext();
    WorldContext(const WorldContext&) = delete;
    WorldContext& operator=(const WorldContext&) = delete;

    // Drops the meshes, materials and collision data of the scene that ends:
    // all are keyed by its sprite ids, which the next scene counts again.
    void ClearSceneData();

    MeshManager meshManager;
    MaterialManager materialManager;
    CollisionManager collisionManager;
    Renderer renderer;
    Camera camera;
};

} // namespace quorbel
