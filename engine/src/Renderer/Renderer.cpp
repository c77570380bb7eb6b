#include "Renderer/Renderer.h"

#include <cmath>
#include <utility>

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "Core/KeptBatches.h"
#include "Core/MapAt.h"
#include "GL-Core/VertexBufferLayout.h"

namespace quorbel {

static_assert(sizeof(Vertex) == 32, "the vertex layout below expects 32 tightly packed bytes");

namespace {

// The 32-bit float nearest to pi / 180.
constexpr float kDegreesToRadians = 0.017453292f;

// The terms of a model matrix that reach a vertex with z = 0.
struct ModelAxes {
    float m00, m01, m10, m11, m30, m31;
};

// GetModelMatrix's 2D terms with the very float operations glm performs there
// (identity translated, rotated about (0, 0, 1), scaled), in the same order,
// so every number agrees to the bit, signed zeros included. A NaN stays a NaN
// but may carry the other sign bit. Only the trigonometry is skipped for
// unrotated sprites: cos(+-0) is 1 and sin(+-0) is the angle itself.
ModelAxes GetModelAxes(const Transform& transform)
{
    const float angle = transform.rotation * kDegreesToRadians;
    const bool turned = angle != 0.0f;
    const float c = turned ? std::cos(angle) : 1.0f;
    const float s = turned ? std::sin(angle) : angle;

    // glm::rotate: temp = (1 - c) * axis, whose x and y are (1 - c) * 0.
    const float t = (1.0f - c) * 0.0f;
    const float r00 = c + t * 0.0f;
    const float r01 = t * 0.0f + s;
    const float r02 = t - s * 0.0f;
    const float r10 = t * 0.0f - s;
    const float r11 = c + t * 0.0f;
    const float r12 = t + s * 0.0f;

    const float px = transform.pos.x;
    const float py = transform.pos.y;
    const float sx = transform.scale.x;
    const float sy = transform.scale.y;
    ModelAxes axes;
    axes.m00 = ((r00 + 0.0f * r01) + 0.0f * r02) * sx;
    axes.m01 = ((0.0f * r00 + r01) + 0.0f * r02) * sx;
    axes.m10 = ((r10 + 0.0f * r11) + 0.0f * r12) * sy;
    axes.m11 = ((0.0f * r10 + r11) + 0.0f * r12) * sy;
    axes.m30 = ((px + 0.0f * py) + 0.0f) + 0.0f;
    axes.m31 = ((0.0f * px + py) + 0.0f) + 0.0f;
    return axes;
}

// Transforms and colours live in hash-map nodes spread over the heap; asking
// for them a few sprites early hides most of the cache misses.
constexpr std::size_t kPrefetchDistance = 8;

inline void Prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

} // namespace

glm::mat4 GetModelMatrix(const Transform& transform)
{
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(transform.pos.x, transform.pos.y, 0.0f));
    model = glm::rotate(model, transform.rotation * kDegreesToRadians, glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(model, glm::vec3(transform.scale.x, transform.scale.y, 1.0f));
}

Renderer::Renderer(MeshManager* meshManager, MaterialManager* materialManager)
    : m_MeshManager(meshManager),
      m_MaterialManager(materialManager),
      m_VertexBuffer(nullptr, 0, GL_DYNAMIC_DRAW),
      m_IndexBuffer(nullptr, 0, GL_DYNAMIC_DRAW)
{
    m_VertexArray.Bind();
    VertexBufferLayout layout;
    layout.Push<float>(2);  // position
    layout.Push<float>(2);  // texCoord
    layout.Push<float>(4);  // a_Color
    m_VertexArray.AddBuffer(m_VertexBuffer, layout);
}

void Renderer::Clear() const
{
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::Draw(const std::vector<Batch>& batches, const TransformMap& transforms,
                    const ColorMap& colors, const Camera& camera)
{
    const glm::mat4 mvp = camera.projection * camera.view;
    const MaterialManager& materials = *m_MaterialManager;
    for (const Batch& batch : batches) {
        // A batch without entries has no material to draw with.
        if (batch.entries.empty())
            continue;

        // The first entry's material speaks for the whole batch.
        const MaterialHandle materialHandle = batch.entries.front().material;
        const Material& material = materials.Get(materialHandle);
        const MaterialDesc& desc = *m_MaterialManager->GetDesc(materialHandle);
        Shader& shader = *m_MaterialManager->GetShader(material.shader);
        const Texture& texture = *m_MaterialManager->GetTexture(material.texture);

        shader.Bind();
        texture.Bind(static_cast<unsigned int>(desc.textureSlot));
        shader.SetUniformMat4f("u_MVP", mvp);
        // Sprite colours travel in the vertices.
        shader.SetUniform4f("u_Color", 1.0f, 1.0f, 1.0f, 1.0f);
        if (desc.hasTexture)
            shader.SetUniform1i("u_Texture", desc.textureSlot);

        DrawBatch(batch, transforms, colors);
    }
}

void Renderer::DrawBatch(const Batch& batch, const TransformMap& transforms, const ColorMap& colors)
{
    if (MayUseSources(batch, transforms, colors, *m_MeshManager))
        GatherFromSources(batch);
    else
        GatherByLookup(batch, transforms, colors);

    if (m_Vertices.empty() || m_Indices.empty())
        return;

    m_VertexBuffer.SetData(m_Vertices.data(),
                           static_cast<unsigned int>(m_Vertices.size() * sizeof(Vertex)));
    m_IndexBuffer.SetData(m_Indices.data(), static_cast<unsigned int>(m_Indices.size()));
    m_VertexArray.Bind();
    // Bound after the vertex array, the index buffer becomes its element buffer.
    m_IndexBuffer.Bind();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_IndexBuffer.GetCount()), GL_UNSIGNED_INT,
                   nullptr);
}

// Resolved sprites cannot fail, and a batch drawn alone every frame keeps its
// index list.
void Renderer::GatherFromSources(const Batch& batch)
{
    const std::vector<SpriteSource>& sprites = batch.sources->sprites;
    std::size_t vertexCount = 0;
    for (const SpriteSource& sprite : sprites)
        vertexCount += sprite.mesh->vertices.size();
    // Every vertex is written below; resizing to the count a batch had before costs nothing.
    m_Vertices.resize(vertexCount);
    Vertex* out = m_Vertices.data();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (i + kPrefetchDistance < sprites.size()) {
            Prefetch(sprites[i + kPrefetchDistance].transform);
            Prefetch(sprites[i + kPrefetchDistance].color);
        }
        const SpriteSource& sprite = sprites[i];
        out = WriteVertices(*sprite.mesh, *sprite.transform, *sprite.color, out);
    }

    if (MayReuseIndices(m_IndicesSource, batch))
        return;
    m_IndicesSource.reset();
    m_Indices.clear();
    m_Indices.reserve(sprites.size() * 6);
    std::uint32_t base = 0;
    for (const SpriteSource& sprite : sprites) {
        AppendIndices(*sprite.mesh, base);
        base += static_cast<std::uint32_t>(sprite.mesh->vertices.size());
    }
    m_IndicesSource = batch.sources;
}

// Looks every sprite up as it goes, so a missing record fails at its entry
// with the lists holding what was gathered before it.
void Renderer::GatherByLookup(const Batch& batch, const TransformMap& transforms,
                              const ColorMap& colors)
{
    m_IndicesSource.reset();
    m_Vertices.clear();
    m_Indices.clear();
    m_Vertices.reserve(batch.entries.size() * 4);
    m_Indices.reserve(batch.entries.size() * 6);

    for (const RenderEntry& entry : batch.entries) {
        const Mesh& mesh = std::as_const(*m_MeshManager).Get(entry.mesh);
        const auto base = static_cast<std::uint32_t>(m_Vertices.size());
        const Transform& transform = MapAt(transforms, entry.id);
        const types::Vec4& color = MapAt(colors, entry.id);
        m_Vertices.resize(base + mesh.vertices.size());
        WriteVertices(mesh, transform, color, m_Vertices.data() + base);
        AppendIndices(mesh, base);
    }
}

Vertex* Renderer::WriteVertices(const Mesh& mesh, const Transform& transform,
                                const types::Vec4& color, Vertex* out)
{
    const ModelAxes m = GetModelAxes(transform);
    for (const MeshVertex& vertex : mesh.vertices) {
        const float x = vertex.position.x;
        const float y = vertex.position.y;
        *out++ = Vertex{{m.m00 * x + m.m10 * y + m.m30, m.m01 * x + m.m11 * y + m.m31},
                        vertex.texCoord, color};
    }
    return out;
}

void Renderer::AppendIndices(const Mesh& mesh, std::uint32_t base)
{
    for (const std::uint32_t index : mesh.indices)
        m_Indices.push_back(base + index);
}

void Renderer::Shutdown()
{
    m_IndexBuffer.Unbind();
    m_VertexArray.Unbind();
    m_VertexBuffer.Unbind();
    m_IndexBuffer.Release();
    m_VertexArray.Release();
    m_VertexBuffer.Release();
    m_IndicesSource.reset();
    m_Indices.clear();
    m_Vertices.clear();
    m_MaterialManager->Reset();
    m_MeshManager->Clear();
}

} // namespace quorbel
