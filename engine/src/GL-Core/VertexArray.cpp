/*
 * Owns one OpenGL vertex array object, created in the constructor and deleted by Release or the
 * destructor while g_GLContextAlive holds. AddBuffer records, inside that array, how each layout
 * element is read from the given vertex buffer.
 */
#include "GL-Core/VertexArray.h"

#include <cstdint>

#include <glad/gl.h>

#include "GL-Core/GLErrorCheck.h"
#include "GL-Core/VertexBuffer.h"
#include "GL-Core/VertexBufferLayout.h"

namespace quorbel {

VertexArray::VertexArray()
{
    GL_CHECKED(14, glGenVertexArrays(1, &m_RendererID));
}

VertexArray::~VertexArray() { Release(); }

// Release may be called repeatedly; zeroing the id makes a later call or the destructor do
// nothing.
void VertexArray::Release()
{
    if (m_RendererID == 0 || !g_GLContextAlive)
        return;
    GL_CHECKED(24, glDeleteVertexArrays(1, &m_RendererID));
    m_RendererID = 0;
}

static bool IsIntegerType(unsigned int type) { return type == GL_INT || type == GL_UNSIGNED_INT; }

void VertexArray::AddBuffer(const VertexBuffer& vb, const VertexBufferLayout& layout)
{
    Bind();
    vb.Bind();
    const auto& elements = layout.GetElements();
    // Each attribute index is the element's position in the layout. For example, the Renderer's
    // layout of 2, 2 and 4 floats gives attributes 0, 1 and 2 at offsets 0, 8 and 16 with a stride
    // of 32.
    for (unsigned int i = 0; i < elements.size(); ++i) {
        const VertexBufferElement& element = elements[i];
        GL_CHECKED(37, glEnableVertexAttribArray(i));
        // Integer attributes would be converted to float by glVertexAttribPointer.
        if (IsIntegerType(element.type))
            GL_CHECKED(40, glVertexAttribIPointer(i, element.count, element.type, layout.GetStride(), reinterpret_cast<void *>(static_cast<uintptr_t>(element.offset))));
        else
            GL_CHECKED(43, glVertexAttribPointer(i, element.count, element.type, element.normalized, layout.GetStride(), reinterpret_cast<void *>(static_cast<uintptr_t>(element.offset))));
    }
}

void VertexArray::Bind() const
{
    GL_CHECKED(50, glBindVertexArray(m_RendererID));
}

void VertexArray::Unbind() const
{
    GL_CHECKED(55, glBindVertexArray(0));
}

} // namespace quorbel
