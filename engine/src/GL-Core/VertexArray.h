/*
 * A non-copyable owner of one vertex array object; Release frees it early, after which the
 * destructor does nothing.
 */
#pragma once

namespace quorbel {

class VertexBuffer;
class VertexBufferLayout;

class VertexArray {
public:
    VertexArray();
    ~VertexArray();
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;

    void Release();
    void Bind() const;
    void Unbind() const;
    void AddBuffer(const VertexBuffer& vb, const VertexBufferLayout& layout);
    unsigned int GetRendererID() const { return m_RendererID; }

private:
    unsigned int m_RendererID = 0;
};

} // namespace quorbel
