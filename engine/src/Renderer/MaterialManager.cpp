/*
 * Stores material descriptions under handles the caller chooses. Build turns each one into a
 * shader and texture handle pair, sharing one Shader per shader path and one Texture per texture
 * path. Texture handle 0 is the default: the constructor creates it empty, and LoadDefaultTexture
 * or Reset loads the placeholder image into it, which needs a GL context. m_Version rises on
 * Build, on mutable Get and on Reset.
 */
#include "Renderer/MaterialManager.h"

#include <stdexcept>

namespace quorbel {

namespace {

const char* const kPlaceholderTextureName = "@embed/Textures/No";

// Handles are written unsigned: 4294967295, never -1.
std::string WithHandle(const char* kind, std::uint32_t handle)
{
    // For example, WithHandle("TextureHandle", 7) gives "[Material Manager] Invalid TextureHandle
    // provided (7).".
    return std::string("[Material Manager] Invalid ") + kind + " provided (" +
           std::to_string(handle) + ").";
}

// The message is built only when the lookup fails.
template <typename Map, typename MakeMessage>
auto& FindOrThrow(Map& map, std::uint32_t handle, MakeMessage makeMessage)
{
    auto it = map.find(handle);
    if (it == map.end())
        throw std::runtime_error(makeMessage());
    return it->second;
}

template <typename Map>
auto& FindDesc(Map& descs, MaterialHandle handle)
{
    return FindOrThrow(descs, handle, [] {
        return std::string("[Material Manager] Invalid MaterialHandle provided.");
    });
}

} // namespace

MaterialManager::MaterialManager()
{
    m_Textures[m_DefaultTextureHandle] = std::make_unique<Texture>();
}

MaterialHandle MaterialManager::Register(const MaterialDesc& desc, const MaterialHandle& handle)
{
    // Overwrites any description already stored under handle; the built Material stays as it was
    // until Build runs again.
    m_Descs[handle] = std::make_unique<MaterialDesc>(desc);
    return handle;
}

void MaterialManager::Build(const MaterialHandle& handle)
{
    // A reference into the stored description, because Build may write texturePath back into it.
    MaterialDesc& desc = *FindDesc(m_Descs, handle);
    ++m_Version;

    ShaderHandle shader;
    auto cachedShader = m_ShaderPaths.find(desc.shaderPath);
    if (cachedShader != m_ShaderPaths.end()) {
        shader = cachedShader->second;
    } else {
        // The handle is spent even if the shader file cannot be opened.
        shader = m_NextShaderHandle++;
        // If this throws, neither map records the path, so the next Build of that path tries again
        // with a new handle.
        auto built = std::make_unique<Shader>(desc.shaderPath);
        m_Shaders[shader] = std::move(built);
        m_ShaderPaths[desc.shaderPath] = shader;
    }

    // A material without a texture uses the default texture at handle 0.
    TextureHandle texture = m_DefaultTextureHandle;
    if (desc.hasTexture) {
        if (desc.texturePath.empty())
            desc.texturePath = kPlaceholderTextureName;
        auto cachedTexture = m_TexturePaths.find(desc.texturePath);
        if (cachedTexture != m_TexturePaths.end()) {
            texture = cachedTexture->second;
        } else {
            texture = m_NextTextureHandle++;
            // The texture is stored before Load. If Load throws, the entry remains but its path is
            // not cached.
            auto& loaded = m_Textures[texture] = std::make_unique<Texture>();
            loaded->Load(desc.texturePath);
            m_TexturePaths[desc.texturePath] = texture;
        }
    }

    m_Materials[handle] = Material{shader, texture};
}

MaterialDesc* MaterialManager::GetDesc(const MaterialHandle& handle)
{
    return FindDesc(m_Descs, handle).get();
}

Material& MaterialManager::Get(const MaterialHandle& handle)
{
    Material& material =
        FindOrThrow(m_Materials, handle, [&] { return WithHandle("MaterialHandle", handle); });
    ++m_Version;
    return material;
}

const Material& MaterialManager::Get(const MaterialHandle& handle) const
{
    return FindOrThrow(m_Materials, handle, [&] { return WithHandle("MaterialHandle", handle); });
}

Shader* MaterialManager::GetShader(const ShaderHandle& handle)
{
    return FindOrThrow(m_Shaders, handle, [&] { return WithHandle("ShaderHandle", handle); }).get();
}

Texture* MaterialManager::GetTexture(const TextureHandle& handle)
{
    return FindOrThrow(m_Textures, handle, [&] { return WithHandle("TextureHandle", handle); }).get();
}

void MaterialManager::Reset()
{
    ++m_Version;
    m_Descs.clear();
    m_Materials.clear();
    m_Textures.clear();
    m_TexturePaths.clear();
    m_Shaders.clear();
    m_ShaderPaths.clear();
    m_NextTextureHandle = 1;
    m_NextShaderHandle = 1;
    // Handles restart at 1 after the maps are cleared, so the default texture is recreated and
    // then loaded.
    m_Textures[m_DefaultTextureHandle] = std::make_unique<Texture>();
    LoadDefaultTexture();
}

void MaterialManager::LoadDefaultTexture()
{
    GetTexture(m_DefaultTextureHandle)->Load(kPlaceholderTextureName);
}

} // namespace quorbel
