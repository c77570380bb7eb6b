/*
 * Appends vertex attributes in order, each starting where the previous one ended.
 */
#include "GL-Core/VertexBufferLayout.h"

#include <glad/gl.h>

namespace quorbel {

void VertexBufferLayout::PushElement(unsigned int type, unsigned int count, unsigned int componentSize)
{
    // The offset is the stride before this push. Pushing 2 floats and then 4 floats gives offsets
    // 0 and 8 and a stride of 24. normalized is always GL_FALSE.
    m_Elements.push_back({type, count, GL_FALSE, m_Stride});
    m_Stride += count * componentSize;
}

template <>
void VertexBufferLayout::Push<float>(unsigned int count)
{
    PushElement(GL_FLOAT, count, sizeof(float));
}

template <>
void VertexBufferLayout::Push<int>(unsigned int count)
{
    PushElement(GL_INT, count, sizeof(int));
}

template <>
void VertexBufferLayout::Push<unsigned int>(unsigned int count)
{
    PushElement(GL_UNSIGNED_INT, count, sizeof(unsigned int));
}

} // namespace quorbel
