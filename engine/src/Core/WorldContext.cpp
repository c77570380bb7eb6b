#include "Core/WorldContext.h"

namespace quorbel {

// The renderer points at the managers declared before it, so they are fully
// constructed by the time it is.
WorldContext::WorldContext()
    : meshManager()
    , materialManager()
    , collisionManager()
    , renderer(&meshManager, &materialManager)
    , camera()
{
    camera.view = glm::mat4(1.0f);
}

void WorldContext::ClearSceneData()
{
    meshManager.Clear();
    materialManager.Reset();
    collisionManager.Clear();
}

} // namespace quorbel
