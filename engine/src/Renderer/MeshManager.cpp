/*
 * Stores mesh descriptions under caller-chosen handles. Build turns each into a Mesh by scaling a
 * unit quad or triangle by the description's half extents and copying its index list as given.
 * m_Version rises on Build, on mutable Get and on Clear.
 */
#include "Renderer/MeshManager.h"

#include <stdexcept>

namespace quorbel {

namespace {

// Unit geometry spanning -1..1 on both axes; texture v grows upwards.
const std::vector<MeshVertex> kUnitQuad = {
    {{-1.0f, -1.0f}, {0.0f, 0.0f}},
    {{1.0f, -1.0f}, {1.0f, 0.0f}},
    {{1.0f, 1.0f}, {1.0f, 1.0f}},
    {{-1.0f, 1.0f}, {0.0f, 1.0f}},
};

// The apex is at the top centre, so its texture coordinate is (0.5, 1).
const std::vector<MeshVertex> kUnitTriangle = {
    {{0.0f, 1.0f}, {0.5f, 1.0f}},
    {{-1.0f, -1.0f}, {0.0f, 0.0f}},
    {{1.0f, -1.0f}, {1.0f, 0.0f}},
};

// Returns a copy, which Build then scales in place.
std::vector<MeshVertex> UnitVertices(GeometryType type)
{
    switch (type) {
    case GeometryType::Quad:
        return kUnitQuad;
    case GeometryType::Triangle:
        return kUnitTriangle;
    case GeometryType::Custom:
        // Build passes this exception on before touching m_Meshes, so any mesh already built under
        // that handle remains.
        throw std::runtime_error("[INFO](MeshManager): Custom geometries are not supported yet.");
    }
    // Values outside the enumeration build a mesh without vertices.
    return {};
}

template <typename Map>
auto& FindByHandle(Map& map, MeshHandle handle)
{
    auto it = map.find(handle);
    if (it == map.end())
        throw std::runtime_error("[Mesh Manager] Invalid MeshHandle provided.");
    return it->second;
}

} // namespace

MeshHandle MeshManager::Register(const MeshDesc& desc, const MeshHandle& handle)
{
    m_Descs[handle] = std::make_unique<MeshDesc>(desc);
    return handle;
}

void MeshManager::Build(const MeshHandle& handle)
{
    const MeshDesc& desc = *FindByHandle(m_Descs, handle);

    Mesh mesh;
    mesh.vertices = UnitVertices(desc.geometryType);
    for (MeshVertex& vertex : mesh.vertices) {
        // For size (0.5, 2), the quad corner (1, 1) becomes (0.5, 2).
        vertex.position.x *= desc.size.x;
        vertex.position.y *= desc.size.y;
    }
    // The unit geometry has no indices of its own, so a description with none builds a mesh with
    // no indices.
    mesh.indices = desc.indices;
    m_Meshes[handle] = std::move(mesh);
    ++m_Version;
}

Mesh& MeshManager::Get(const MeshHandle& handle)
{
    Mesh& mesh = FindByHandle(m_Meshes, handle);
    ++m_Version;
    return mesh;
}

const Mesh& MeshManager::Get(const MeshHandle& handle) const
{
    return FindByHandle(m_Meshes, handle);
}

// Unlike Get, it neither throws nor changes m_Version.
const Mesh* MeshManager::Find(const MeshHandle& handle) const
{
    auto it = m_Meshes.find(handle);
    return it == m_Meshes.end() ? nullptr : &it->second;
}

void MeshManager::Clear()
{
    m_Descs.clear();
    m_Meshes.clear();
    ++m_Version;
}

} // namespace quorbel
