/*
 * A non-copyable owner of one array buffer; Release frees it early, after which the destructor
 * does nothing.
 */
#pragma once

namespace quorbel {

class VertexBuffer {
public:
    VertexBuffer(const void* data, unsigned int size, unsigned int usage);
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    void Release();
    void Bind() const;
    void Unbind() const;
    void SetData(const void* data, unsigned int size);
    unsigned int GetRendererID() const { return m_RendererID; }

private:
    unsigned int m_RendererID = 0;
};

} // namespace quorbel
