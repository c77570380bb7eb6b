#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/KeptBatches.h"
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
    ~Scene();

    std::shared_ptr<Object> SpawnObject(const MeshDesc& mesh, const MaterialDesc& material,
                                        const types::Vec2& pos, const std::int32_t& zIndex);
    std::shared_ptr<TextObject> SpawnTextObject(const types::Vec2& pos, const std::string& text,
                                                const float& scale);
    // Ids continue after a clear; the scene stays usable.
    void Clear();
    // Clears the scene for good: its application has replaced or closed it.
    // Its ids may belong to the next scene's sprites, so it spawns no more.
    void Close();

    const std::vector<RenderEntry>& GetRenderQueue();
    // Valid until the next call or Clear.
    const std::vector<Batch>& BuildBatches();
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
    std::vector<Batch> GroupIntoBatches(const std::vector<RenderEntry>& queue) const;
    std::shared_ptr<BatchSources> ResolveSources(const Batch& batch) const;
    void RetireBatches();

    bool m_Dirty = false;
    bool m_Closed = false;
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
    std::uint64_t m_QueueVersion = 0;  // counts queue rebuilds and clears
    std::vector<Batch> m_Batches;
    std::optional<BatchStamp> m_BatchesStamp;  // empty until batches are grouped
};

} // namespace quorbel
