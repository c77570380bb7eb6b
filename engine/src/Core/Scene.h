#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/RenderRecords.h"
#include "Core/Types.h"

namespace quorbel {

class Object;
class TextObject;
class WorldContext;

// Per-object state of one scene, keyed by id. Always created with
// std::make_shared: spawning hands out handles that refer back to it.
class Scene : public std::enable_shared_from_this<Scene> {
public:
    explicit Scene(std::shared_ptr<WorldContext> world);

    std::shared_ptr<Object> SpawnObject(const MeshDesc& mesh, const MaterialDesc& material,
                                        const types::Vec2& pos, const std::int32_t& zIndex);
    std::shared_ptr<TextObject> SpawnTextObject(const types::Vec2& pos, const std::string& text,
                                                const float& scale);
    void Clear();

    const std::vector<RenderEntry>& GetRenderQueue();
    std::vector<Batch> BuildBatches();
    void CollectTexts(std::vector<TextData>& out) const;

    Transform& GetTransform(const std::int32_t& id);
    types::Vec4& GetColor(const std::int32_t& id);
    TextData& GetTextData(const std::int32_t& id);
    RenderComponent& GetRenderComponent(const std::int32_t& id);

    const TransformMap& GetTransforms() const { return m_Transforms; }
    const ColorMap& GetColors() const { return m_Colors; }
    WorldContext& GetWorld() const { return *m_World; }
    bool IsDirty() const { return m_Dirty; }

private:
    bool m_Dirty = false;
    std::int32_t m_NextObjectId = 1;
    std::int32_t m_NextTextId = 1;
    std::unordered_map<std::int32_t, std::shared_ptr<Object>> m_Objects;
    std::unordered_map<std::int32_t, std::shared_ptr<TextObject>> m_TextObjects;
    TransformMap m_Transforms;
    ColorMap m_Colors;
    std::unordered_map<std::int32_t, RenderComponent> m_RenderComponents;
    std::unordered_map<std::int32_t, TextData> m_Texts;
    std::shared_ptr<WorldContext> m_World;
    std::vector<RenderEntry> m_RenderQueue;
};

} // namespace quorbel
