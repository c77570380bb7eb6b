#pragma once

#include <cstdint>
#include <vector>

namespace quorbel {

struct VertexBufferElement {
    unsigned int type;
    unsigned int count;
    std::uint8_t normalized;
    unsigned int offset;
};

class VertexBufferLayout {
public:
    // Only 32-bit float components are supported.
    template <typename T>
    void Push(unsigned int count);

    unsigned int GetStride() const { return m_Stride; }
    const std::vector<VertexBufferElement>& GetElements() const { return m_Elements; }

private:
    std::vector<VertexBufferElement> m_Elements;
    unsigned int m_Stride = 0;
};

template <>
void VertexBufferLayout::Push<float>(unsigned int count);

} // namespace quorbel
