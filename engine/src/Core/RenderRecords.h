#pragma once

#include <cstdint>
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

struct Batch {
    BatchKey key;
    std::vector<RenderEntry> entries;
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

using TransformMap = std::unordered_map<std::int32_t, Transform>;
using ColorMap = std::unordered_map<std::int32_t, types::Vec4>;

inline bool BatchKey::operator<(const BatchKey& other) const
{
    if (zIndex != other.zIndex)
        return zIndex < other.zIndex;
    if (shader != other.shader)
        return shader < other.shader;
    return texture < other.texture;
}

} // namespace quorbel
