#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/CollisionTypes.h"
#include "Core/Types.h"

namespace quorbel {

class Scene;

// A sprite handle: a weak reference to its scene and the sprite id.
class Object {
public:
    Object(std::shared_ptr<Scene> scene, std::int32_t id);

    types::Vec2 GetPos() const;
    float GetRot() const;
    types::Vec2 GetScale() const;
    void Move(const types::Vec2& offset);
    void MoveTo(const types::Vec2& target);
    void Rotate(float angle);
    void SetRotation(float angle);
    void SetScale(float s);
    void SetScale(const types::Vec2& v);
    void SetColor(const types::Vec4& color);
    void SetTint(const types::Vec4& tint);
    void UseTexture(const std::string& path, unsigned int slot);
    void AddCollisionBox(const collision::AABB& box);
    bool CollidesWith(const Object& other) const;
    void EnableAutoCollides();

    std::int32_t GetId() const { return m_Id; }
    // Null once the scene is gone.
    std::shared_ptr<Scene> LockScene() const { return m_Scene.lock(); }

private:
    std::weak_ptr<Scene> m_Scene;
    std::int32_t m_Id;
};

} // namespace quorbel
