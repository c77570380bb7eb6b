#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "Core/RenderRecords.h"
#include "GL-Core/IndexBuffer.h"
#include "GL-Core/VertexArray.h"
#include "GL-Core/VertexBuffer.h"

namespace quorbel {

// The sprite vertex as the GPU reads it: 32 bytes, no gaps.
struct Vertex {
    types::Vec2 position;
    types::Vec2 texCoord;
    types::Vec4 color;
};

glm::mat4 GetModelMatrix(const Transform& transform);

class Renderer {
public:
    Renderer(MeshManager* meshManager, MaterialManager* materialManager);

    void Clear() const;
    void Draw(const std::vector<Batch>& batches, const TransformMap& transforms,
              const ColorMap& colors, const Camera& camera);
    void DrawBatch(const Batch& batch, const TransformMap& transforms, const ColorMap& colors);
    void Shutdown();

    // CPU lists of the last batch drawn.
    const std::vector<Vertex>& GetVertices() const { return m_Vertices; }
    const std::vector<std::uint32_t>& GetIndices() const { return m_Indices; }

private:
    void GatherFromSources(const Batch& batch);
    void GatherByLookup(const Batch& batch, const TransformMap& transforms, const ColorMap& colors);
    static Vertex* WriteVertices(const Mesh& mesh, const Transform& transform,
                                 const types::Vec4& color, Vertex* out);
    void AppendIndices(const Mesh& mesh, std::uint32_t base);

    MeshManager* m_MeshManager;
    MaterialManager* m_MaterialManager;
    std::vector<Vertex> m_Vertices;
    std::vector<std::uint32_t> m_Indices;
    VertexArray m_VertexArray;
    VertexBuffer m_VertexBuffer;
    IndexBuffer m_IndexBuffer;
    // The sources m_Indices was built from; empty when it came from elsewhere.
    std::shared_ptr<const BatchSources> m_IndicesSource;
};

} // namespace quorbel
