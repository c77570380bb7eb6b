#include "Core/Object.h"

#include <utility>

#include "Core/CollisionManager.h"
#include "Core/Scene.h"
#include "Core/WorldContext.h"

namespace quorbel {

namespace {

// An auto-colliding sprite that has just moved is pushed back out along its motion.
void PushOutIfAutoColliding(Scene& scene, std::int32_t id, const types::Vec2& motion)
{
    const CollisionManager& collisions = scene.GetWorld().collisionManager;
    if (!collisions.IsAutoColliding(id))
        return;
    const types::Vec2 correction = collisions.ResolveCollision(id, motion, scene);
    Transform& transform = scene.GetTransform(id);
    transform.pos.x += correction.x;
    transform.pos.y += correction.y;
}

} // namespace

Object::Object(std::shared_ptr<Scene> scene, std::int32_t id)
    : m_Scene(std::move(scene)), m_Id(id)
{
}

types::Vec2 Object::GetPos() const
{
    auto scene = m_Scene.lock();
    return scene ? scene->GetTransform(m_Id).pos : types::Vec2{};
}

float Object::GetRot() const
{
    auto scene = m_Scene.lock();
    return scene ? scene->GetTransform(m_Id).rotation : 0.0f;
}

types::Vec2 Object::GetScale() const
{
    auto scene = m_Scene.lock();
    return scene ? scene->GetTransform(m_Id).scale : types::Vec2{};
}

void Object::Move(const types::Vec2& offset)
{
    auto scene = m_Scene.lock();
    if (!scene)
        return;
    const types::Vec2 motion = offset;  // offset may refer into the transform itself
    Transform& transform = scene->GetTransform(m_Id);
    transform.pos.x += motion.x;
    transform.pos.y += motion.y;
    PushOutIfAutoColliding(*scene, m_Id, motion);
}

void Object::MoveTo(const types::Vec2& target)
{
    auto scene = m_Scene.lock();
    if (!scene)
        return;
    Transform& transform = scene->GetTransform(m_Id);
    const types::Vec2 motion{target.x - transform.pos.x, target.y - transform.pos.y};
    transform.pos = target;
    PushOutIfAutoColliding(*scene, m_Id, motion);
}

void Object::Rotate(float angle)
{
    if (auto scene = m_Scene.lock())
        scene->GetTransform(m_Id).rotation += angle;
}

void Object::SetRotation(float angle)
{
    if (auto scene = m_Scene.lock())
        scene->GetTransform(m_Id).rotation = angle;
}

void Object::SetScale(float s)
{
    SetScale(types::Vec2{s, s});
}

void Object::SetScale(const types::Vec2& v)
{
    if (auto scene = m_Scene.lock())
        scene->GetTransform(m_Id).scale = v;
}

void Object::SetColor(const types::Vec4& color)
{
    if (auto scene = m_Scene.lock())
        scene->GetColor(m_Id) = color;
}

void Object::SetTint(const types::Vec4& tint)
{
    SetColor(tint);
}

void Object::UseTexture(const std::string& path, unsigned int slot)
{
    auto scene = m_Scene.lock();
    if (!scene)
        return;
    const MaterialHandle material = scene->GetRenderComponent(m_Id).material;
    MaterialManager& materials = scene->GetWorld().materialManager;
    MaterialDesc* desc = materials.GetDesc(material);
    desc->textureSlot = static_cast<std::int32_t>(slot);
    desc->texturePath = path;
    materials.Build(material);
}

void Object::AddCollisionBox(const collision::AABB& box)
{
    auto scene = m_Scene.lock();
    if (!scene)
        return;
    // A cleared scene's sprite no longer exists; its id may already belong to
    // a sprite of the next scene, whose collision data this must not touch.
    scene->GetTransform(m_Id);
    scene->GetWorld().collisionManager.AddBox(m_Id, box);
}

// Each handle answers for its own sprite: a cleared scene's sprite is gone
// (IndexError), a gone scene's sprite collides with nothing.
bool Object::CollidesWith(const Object& other) const
{
    auto scene = m_Scene.lock();
    if (!scene)
        return false;
    scene->GetTransform(m_Id);
    auto otherScene = other.m_Scene.lock();
    if (!otherScene)
        return false;
    otherScene->GetTransform(other.m_Id);
    // Ids are counted per scene: the other id would name a sprite of this one.
    if (otherScene != scene)
        return false;
    return scene->GetWorld().collisionManager.CheckCollision(m_Id, other.m_Id, *scene).collision;
}

void Object::EnableAutoCollides()
{
    auto scene = m_Scene.lock();
    if (!scene)
        return;
    scene->GetTransform(m_Id);  // fails for a cleared scene, as AddCollisionBox does
    scene->GetWorld().collisionManager.EnableAutoCollide(m_Id);
}

} // namespace quorbel
