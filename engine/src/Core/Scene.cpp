#include "Core/Scene.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>

#include "Core/MapAt.h"
#include "Core/Object.h"
#include "Core/TextObject.h"
#include "Core/WorldContext.h"

namespace quorbel {

Scene::Scene(std::shared_ptr<WorldContext> world)
    : m_World(std::move(world))
{
}

// Batches copied out of the scene may outlive it; their sources must not be used.
Scene::~Scene()
{
    RetireBatches();
}

// A failure while registering or building leaves the id used up and the
// managers as they are; the scene itself records nothing for the sprite.
std::shared_ptr<Object> Scene::SpawnObject(const MeshDesc& mesh, const MaterialDesc& material,
                                           const types::Vec2& pos, const std::int32_t& zIndex)
{
    // Refused before an id is taken: the world's managers are keyed by id.
    if (m_Closed)
        throw std::runtime_error("[Scene] Cannot spawn into a scene that its application has replaced or closed");
    const std::int32_t id = m_NextObjectId++;
    const MeshHandle meshHandle = m_World->meshManager.Register(mesh, static_cast<MeshHandle>(id));
    const MaterialHandle materialHandle =
        m_World->materialManager.Register(material, static_cast<MaterialHandle>(id));
    m_World->meshManager.Build(meshHandle);
    m_World->materialManager.Build(materialHandle);

    m_RenderComponents[id] = RenderComponent{meshHandle, materialHandle, zIndex};
    std::shared_ptr<Scene> self = shared_from_this();
    m_Objects[id] = std::make_shared<Object>(std::move(self), id);
    m_Transforms[id] = Transform{pos, 0.0f, types::Vec2{1.0f, 1.0f}};
    m_Colors[id] = types::Vec4{0.0f, 0.0f, 0.0f, 0.0f};
    m_Dirty = true;
    return m_Objects[id];
}

// Labels are not part of the render queue, so the dirty flag stays as it is.
std::shared_ptr<TextObject> Scene::SpawnTextObject(const types::Vec2& pos, const std::string& text,
                                                   const float& scale)
{
    const std::int32_t id = m_NextTextId++;
    m_Texts[id] = TextData{text, pos, types::Vec2{scale, scale}, types::Vec4{0.0f, 0.0f, 0.0f, 1.0f}};
    std::shared_ptr<Scene> self = shared_from_this();
    m_TextObjects[id] = std::make_shared<TextObject>(std::move(self), id);
    return m_TextObjects[id];
}

// The id counters survive so that an id is never handed out twice.
void Scene::Clear()
{
    m_RenderComponents.clear();
    m_Transforms.clear();
    m_Objects.clear();
    m_TextObjects.clear();
    m_Colors.clear();
    m_RenderQueue.clear();
    m_Texts.clear();
    RetireBatches();
    ++m_QueueVersion;
}

void Scene::Close()
{
    Clear();
    m_Closed = true;
}

const std::vector<RenderEntry>& Scene::GetRenderQueue()
{
    if (!m_Dirty)
        return m_RenderQueue;

    m_RenderQueue.clear();
    m_RenderQueue.reserve(m_RenderComponents.size());
    for (const auto& [id, component] : m_RenderComponents) {
        // A sprite without a transform cannot be drawn: fail and rebuild next time.
        MapAt(m_Transforms, id);
        m_RenderQueue.push_back(RenderEntry{id, component.mesh, component.material, component.zIndex});
    }
    std::sort(m_RenderQueue.begin(), m_RenderQueue.end(),
              [](const RenderEntry& a, const RenderEntry& b) { return a.zIndex < b.zIndex; });
    ++m_QueueVersion;
    m_Dirty = false;
    return m_RenderQueue;
}

// Grouped again only when the queue, a material or a mesh changed since the
// last grouping, so a retextured sprite moves to its new batch in the next frame.
const std::vector<Batch>& Scene::BuildBatches()
{
    const std::vector<RenderEntry>& queue = GetRenderQueue();
    const BatchStamp stamp =
        CurrentBatchStamp(m_QueueVersion, m_World->materialManager, m_World->meshManager);
    if (MayReuseBatches(m_BatchesStamp, stamp))
        return m_Batches;

    // A failure leaves the kept batches and their stamp alone: the next call tries again.
    std::vector<Batch> batches = GroupIntoBatches(queue);
    for (Batch& batch : batches)
        batch.sources = ResolveSources(batch);
    RetireBatches();
    m_Batches = std::move(batches);
    m_BatchesStamp = stamp;
    return m_Batches;
}

std::vector<Batch> Scene::GroupIntoBatches(const std::vector<RenderEntry>& queue) const
{
    const MaterialManager& materials = m_World->materialManager;
    std::map<BatchKey, std::vector<RenderEntry>> grouped;
    for (const RenderEntry& entry : queue) {
        const Material& material = materials.Get(entry.material);
        grouped[BatchKey{entry.zIndex, material.shader, material.texture}].push_back(entry);
    }

    std::vector<Batch> batches;
    batches.reserve(grouped.size());
    for (auto& [key, entries] : grouped)
        batches.push_back(Batch{key, std::move(entries), nullptr});
    return batches;
}

namespace {

static_assert(sizeof(MeshVertex) == 4 * sizeof(float), "mesh vertices are compared as bytes");

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Sprites of one size have meshes equal to the bit; drawing them all from the
// first such mesh reads one mesh from cache instead of one per sprite.
const Mesh* SharedMesh(const Mesh* mesh, const Mesh*& previous)
{
    if (previous != nullptr && SameBytes(mesh->vertices, previous->vertices) &&
        SameBytes(mesh->indices, previous->indices))
        return previous;
    previous = mesh;
    return mesh;
}

} // namespace

// No sources when any record is missing: the renderer then looks each sprite
// up itself and fails where and how it always has.
std::shared_ptr<BatchSources> Scene::ResolveSources(const Batch& batch) const
{
    const MeshManager& meshes = m_World->meshManager;
    auto sources = std::make_shared<BatchSources>();
    sources->entries = batch.entries.data();
    sources->transforms = &m_Transforms;
    sources->colors = &m_Colors;
    sources->meshes = &meshes;
    sources->meshVersion = meshes.GetVersion();
    sources->sprites.reserve(batch.entries.size());
    const Mesh* previousMesh = nullptr;
    for (const RenderEntry& entry : batch.entries) {
        const auto mesh = meshes.Find(entry.mesh);
        const auto transform = m_Transforms.find(entry.id);
        const auto color = m_Colors.find(entry.id);
        if (mesh == nullptr || transform == m_Transforms.end() || color == m_Colors.end())
            return nullptr;
        sources->sprites.push_back(
            SpriteSource{SharedMesh(mesh, previousMesh), &transform->second, &color->second});
    }
    return sources;
}

// Transforms and colours are erased only by Clear, which retires the batches too.
void Scene::RetireBatches()
{
    for (Batch& batch : m_Batches)
        if (batch.sources)
            batch.sources->current = false;
    m_Batches.clear();
    m_BatchesStamp.reset();
}

void Scene::CollectTexts(std::vector<TextData>& out) const
{
    out.clear();
    out.reserve(m_Texts.size());
    for (const auto& [id, text] : m_Texts)
        out.push_back(text);
}

Transform& Scene::GetTransform(const std::int32_t& id)
{
    return MapAt(m_Transforms, id);
}

types::Vec4& Scene::GetColor(const std::int32_t& id)
{
    return MapAt(m_Colors, id);
}

TextData& Scene::GetTextData(const std::int32_t& id)
{
    return MapAt(m_Texts, id);
}

RenderComponent& Scene::GetRenderComponent(const std::int32_t& id)
{
    return MapAt(m_RenderComponents, id);
}

} // namespace quorbel
