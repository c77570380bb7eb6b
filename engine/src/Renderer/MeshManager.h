#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Core/Types.h"

namespace quorbel {

using MeshHandle = std::uint32_t;

enum class GeometryType : std::int32_t {
    Quad = 0,
    Triangle = 1,
    Custom = 2,
};

struct LayoutItem {
    std::uint8_t kind = 0;
    std::int32_t count = 0;
};

struct MeshDesc {
    types::Vec2 size;  // half extents
    std::vector<LayoutItem> layout;
    std::vector<std::uint32_t> indices;
    GeometryType geometryType = GeometryType::Quad;
};

struct MeshVertex {
    types::Vec2 position;
    types::Vec2 texCoord;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

class MeshManager {
public:
    MeshHandle Register(const MeshDesc& desc, const MeshHandle& handle);
    void Build(const MeshHandle& handle);
    // The mutable mesh counts as changed (see GetVersion); reading uses the const one.
    Mesh& Get(const MeshHandle& handle);
    const Mesh& Get(const MeshHandle& handle) const;
    // The built mesh, or null when there is none; nothing is reported.
    const Mesh* Find(const MeshHandle& handle) const;
    void Clear();

    // Changes whenever a mesh may have changed: built, cleared, or handed out
    // mutable. State derived from the meshes is kept only while it holds.
    std::uint64_t GetVersion() const { return m_Version; }

private:
    std::unordered_map<MeshHandle, Mesh> m_Meshes;
    std::unordered_map<MeshHandle, std::unique_ptr<MeshDesc>> m_Descs;
    std::uint64_t m_Version = 0;
};

} // namespace quorbel
