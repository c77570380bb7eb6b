/*
 * Owns one OpenGL element array buffer: the constructor creates and fills it, SetData refills it
 * with dynamic usage, and Release deletes the name at most once.
 */
#include "GL-Core/IndexBuffer.h"

#include <glad/gl.h>

#include "GL-Core/GLErrorCheck.h"

namespace quorbel {

IndexBuffer::IndexBuffer(const unsigned int* data, unsigned int count, unsigned int usage)
    : m_Count(count)
{
    // The byte count is computed in size_t, so large index counts do not wrap.
    GL_CHECKED(13, glGenBuffers(1, &m_RendererID));
    GL_CHECKED(14, glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_RendererID));
    GL_CHECKED(15, glBufferData(GL_ELEMENT_ARRAY_BUFFER, count * sizeof(unsigned int), data, usage));
}

IndexBuffer::~IndexBuffer() { Release(); }

void IndexBuffer::Release()
{
    // Returns without a GL call when the name is already zero or no context is alive, so a second
    // Release, or the destructor after the window closed, does nothing.
    if (m_RendererID == 0 || !g_GLContextAlive)
        return;
    GL_CHECKED(25, glDeleteBuffers(1, &m_RendererID));
    m_RendererID = 0;
}

void IndexBuffer::SetData(const unsigned int* data, unsigned int count)
{
    // Stored before the upload; GL_CHECKED only reports an error, so the count changes even if the
    // upload fails.
    m_Count = count;
    // glBufferData fills whichever element buffer is bound, so binding first keeps the data off
    // another buffer.
    GL_CHECKED(32, glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_RendererID));
    GL_CHECKED(33, glBufferData(GL_ELEMENT_ARRAY_BUFFER, count * sizeof(unsigned int), data, GL_DYNAMIC_DRAW));
}

void IndexBuffer::Bind() const
{
    GL_CHECKED(38, glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_RendererID));
}

void IndexBuffer::Unbind() const
{
    GL_CHECKED(43, glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0));
}

} // namespace quorbel
