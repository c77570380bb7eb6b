/*
 * Describes the attributes of an interleaved vertex: one element per Push, with the running stride
 * as the byte size of one whole vertex.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace quorbel {

// type is a GL type constant, count the components per vertex, and offset the bytes from the start
// of the vertex.
struct VertexBufferElement {
    unsigned int type;
    unsigned int count;
    std::uint8_t normalized;
    unsigned int offset;
};

class VertexBufferLayout {
public:
    // Supported component types: float, int and unsigned int (32 bits each).
    template <typename T>
    void Push(unsigned int count);

    unsigned int GetStride() const { return m_Stride; }
    const std::vector<VertexBufferElement>& GetElements() const { return m_Elements; }

private:
    void PushElement(unsigned int type, unsigned int count, unsigned int componentSize);

    std::vector<VertexBufferElement> m_Elements;
    unsigned int m_Stride = 0;
};

// Only these three specializations are defined; the generic Push has no body, so any other type
// fails at link time.
template <>
void VertexBufferLayout::Push<float>(unsigned int count);
template <>
void VertexBufferLayout::Push<int>(unsigned int count);
template <>
void VertexBufferLayout::Push<unsigned int>(unsigned int count);

} // namespace quorbel
