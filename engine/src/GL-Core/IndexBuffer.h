/*
 * Declares the owner of one GL element buffer name and its index count; copying is deleted so no
 * two owners delete one name.
 */
#pragma once

#include <cstdint>

namespace quorbel {

class IndexBuffer {
public:
    IndexBuffer(const unsigned int* data, unsigned int count, unsigned int usage);
    ~IndexBuffer();
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    void Release();
    void Bind() const;
    void Unbind() const;
    void SetData(const unsigned int* data, unsigned int count);
    unsigned int GetCount() const { return m_Count; }
    unsigned int GetRendererID() const { return m_RendererID; }

private:
    // Zero means no buffer: not created, or already released.
    unsigned int m_RendererID = 0;
    unsigned int m_Count = 0;
};

} // namespace quorbel
