#pragma once

#include <string>

namespace quorbel {

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // path: a built-in image name or a file path. An unreadable image is not
    // an error: the texture is created without pixel data.
    void Load(const std::string& path);
    void Bind(unsigned int slot) const;

    unsigned int GetRendererID() const { return m_RendererID; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    void DeleteGLTexture();

    unsigned int m_RendererID = 0;
    unsigned char* m_LocalBuffer = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    unsigned int m_ContextGeneration = 0;  // the context m_RendererID belongs to
};

} // namespace quorbel
