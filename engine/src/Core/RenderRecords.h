#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "Core/Types.h"
#include "Renderer/MaterialManager.h"
#include "Renderer/MeshManager.h"

namespace quorbel {

struct Transform {
    types::Vec2 pos;
    float rotation = 0.0f;  // degrees
    types::Vec2 scale{1.0f, 1.0f};
};

struct RenderComponent {
    MeshHandle mesh = 0;
    MaterialHandle material = 0;
    std::int32_t zIndex = 0;
};

struct RenderEntry {
    std::int32_t id = 0;
    MeshHandle mesh = 0;
    MaterialHandle material = 0;
    std::int32_t zIndex = 0;
};

// Ordered by z index (signed), then shader and texture handle (unsigned).
struct BatchKey {
    std::int32_t zIndex = 0;
    ShaderHandle shader = 0;
    TextureHandle texture = 0;

    bool operator<(const BatchKey& other) const;
};

using TransformMap = std::unordered_map<std::int32_t, Transform>;
using ColorMap = std::unordered_map<std::int32_t, types::Vec4>;

// A queued sprite's records, found once when the scene groups its batches.
struct SpriteSource {
    const Mesh* mesh = nullptr;
    const Transform* transform = nullptr;
    const types::Vec4* color = nullptr;
};

// What a batch's entries resolved to, so that drawing need not look every
// sprite up every frame. When they may be used: Core/KeptBatches.h.
struct BatchSources {
    bool current = true;
    const RenderEntry* entries = nullptr;
    const TransformMap* transforms = nullptr;
    const ColorMap* colors = nullptr;
    const MeshManager* meshes = nullptr;
    std::uint64_t meshVersion = 0;
    std::vector<SpriteSource> sprites;  // one per entry, in entry order
};

struct Batch {
    BatchKey key;
    std::vector<RenderEntry> entries;
    // Set by the scene for the batches it keeps; empty when made elsewhere.
    std::shared_ptr<BatchSources> sources;
};

struct TextData {
    std::string text;
    types::Vec2 pos;    // baseline start, world units
    types::Vec2 scale;  // both components equal; x is the size in points
    types::Vec4 color;
};

struct Camera {
    glm::mat4 projection{1.0f};
    glm::mat4 view{1.0f};
};

inline bool BatchKey::operator<(const BatchKey& other) const
{
    if (zIndex != other.zIndex)
        return zIndex < other.zIndex;
    if (shader != other.shader)
        return shader < other.shader;
    return texture < other.texture;
}

} // namespace quorbel
