#include "GL-Core/Texture.h"

#include <stdexcept>

#include <glad/gl.h>
#include <stb/stb_image.h>

#include "GL-Core/AssetFile.h"
#include "GL-Core/GLErrorCheck.h"
#include "Renderer/EmbeddedAssets.h"

namespace quorbel {

namespace {

bool IsPlaceholderName(const std::string& path)
{
    return path == "@embed/Textures/Default" || path == "@embed/Textures/No";
}

} // namespace

void Texture::Load(const std::string& path)
{
    // Without a context the GL entry points are not loaded: calling one would crash the process.
    if (!g_GLContextAlive)
        throw std::runtime_error("[Texture] No OpenGL context: call Application.init() first");
    // A reload replaces the GL texture; nothing refers to the old one any more.
    DeleteGLTexture();

    // Rows bottom first, so that t = 0 addresses the image's bottom edge.
    stbi_set_flip_vertically_on_load(1);
    int fileChannels = 0;
    if (IsPlaceholderName(path)) {
        const EmbeddedAsset& image = g_EmbeddedAssets[kPlaceholderImageAsset];
        m_LocalBuffer = stbi_load_from_memory(image.data, static_cast<int>(image.size), &m_Width, &m_Height,
                                              &fileChannels, 4);
    } else if (IsOpenableRegularFile(path)) {
        m_LocalBuffer = stbi_load(path.c_str(), &m_Width, &m_Height, &fileChannels, 4);
    } else {
        // Same outcome as a file the decoder cannot open: no pixels, size kept.
        m_LocalBuffer = nullptr;
    }

    m_ContextGeneration = g_GLContextGeneration;
    GL_CHECKED(21, glGenTextures(1, &m_RendererID));
    GL_CHECKED(22, glBindTexture(GL_TEXTURE_2D, m_RendererID));
    GL_CHECKED(24, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    GL_CHECKED(25, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    GL_CHECKED(26, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    GL_CHECKED(27, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    // An image that failed to decode still gets a texture, just without pixel data.
    GL_CHECKED(29, glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_LocalBuffer));
    GL_CHECKED(30, glBindTexture(GL_TEXTURE_2D, 0));

    if (m_LocalBuffer) {
        stbi_image_free(m_LocalBuffer);
        m_LocalBuffer = nullptr;
    }
}

void Texture::Bind(unsigned int slot) const
{
    GL_CHECKED(40, glActiveTexture(GL_TEXTURE0 + slot));
    GL_CHECKED(41, glBindTexture(GL_TEXTURE_2D, m_RendererID));
}

Texture::~Texture() { DeleteGLTexture(); }

void Texture::DeleteGLTexture()
{
    if (m_RendererID == 0 || !GLContextIsAlive(m_ContextGeneration))
        return;
    GL_CHECKED(46, glBindTexture(GL_TEXTURE_2D, 0));
    GL_CHECKED(65, glDeleteTextures(1, &m_RendererID));
    m_RendererID = 0;
}

} // namespace quorbel
