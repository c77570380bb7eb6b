/*
 * Owns one GL_ARRAY_BUFFER object. The constructor creates, binds and sizes it, SetData replaces
 * its whole store, and Release or the destructor deletes it while g_GLContextAlive holds.
 */
#include "GL-Core/VertexBuffer.h"

#include <glad/gl.h>

#include "GL-Core/GLErrorCheck.h"

namespace quorbel {

VertexBuffer::VertexBuffer(const void* data, unsigned int size, unsigned int usage)
{
    glGenBuffers(1, &m_RendererID);
    glBindBuffer(GL_ARRAY_BUFFER, m_RendererID);
    // With null data and size 0 the buffer has no store until SetData provides one.
    glBufferData(GL_ARRAY_BUFFER, size, data, usage);
}

VertexBuffer::~VertexBuffer() { Release(); }

void VertexBuffer::Release()
{
    if (m_RendererID == 0 || !g_GLContextAlive)
        return;
    glDeleteBuffers(1, &m_RendererID);
    m_RendererID = 0;
}

void VertexBuffer::Bind() const { glBindBuffer(GL_ARRAY_BUFFER, m_RendererID); }

void VertexBuffer::Unbind() const { glBindBuffer(GL_ARRAY_BUFFER, 0); }

void VertexBuffer::SetData(const void* data, unsigned int size)
{
    // Orphan the old storage first so the driver need not wait for draws still reading it.
    glBindBuffer(GL_ARRAY_BUFFER, m_RendererID);
    glBufferData(GL_ARRAY_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    // The refill always uses GL_DYNAMIC_DRAW, whatever usage the constructor received.
    glBufferData(GL_ARRAY_BUFFER, size, data, GL_DYNAMIC_DRAW);
}

} // namespace quorbel
