#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Core/CollisionTypes.h"
#include "Core/Types.h"

namespace quorbel {

class Scene;

// Axis-aligned boxes keyed by object id; positions come from the scene.
class CollisionManager {
public:
    collision::Hit CheckCollision(std::int32_t idA, std::int32_t idB, Scene& scene) const;
    collision::Hit IsColliding(std::int32_t id, Scene& scene) const;
    types::Vec2 ResolveCollision(std::int32_t id, const types::Vec2& motion, Scene& scene) const;

    void AddBox(std::int32_t id, const collision::AABB& box);
    void EnableAutoCollide(std::int32_t id);
    bool IsAutoColliding(std::int32_t id) const;
    // Drops every box and auto-collide id: a new scene counts its ids from 1
    // again, so nothing of the old one may stay attached to them.
    void Clear();

    const std::unordered_map<std::int32_t, std::vector<collision::AABB>>& GetBoxes() const { return m_Boxes; }
    const std::vector<std::int32_t>& GetAutoCollideIds() const { return m_AutoCollide; }

private:
    std::unordered_map<std::int32_t, std::vector<collision::AABB>> m_Boxes;
    std::vector<std::int32_t> m_AutoCollide;
};

} // namespace quorbel
